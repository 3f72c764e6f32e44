// A program whose one statement is undefined behaviour: signed arithmetic past the type's range,
// on a value the compiler cannot know. It ends with 0 when nothing stops it.
#include <climits>
#include <cstdio>

int main(int argc, char**) {
    volatile int top = INT_MAX;
    const int past = top + argc;
    std::printf("%d\n", past);
    return 0;
}
