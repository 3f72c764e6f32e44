// The runtime's permission check agrees with what opening the file would do.
#include "win/system.h"
#include "win/system/access.h"

#include "pal/test/sandbox_test.h"

#include <cerrno>

namespace {

class Access : public pal::test::SandboxTest {};

TEST_F(Access, AnswersByExistenceAndTheReadOnlyMark) {
    ASSERT_TRUE(CreateDirectoryW(L"C:\\Program Files", nullptr));
    for (const wchar_t* name : {L"C:\\Program Files\\tool.exe", L"C:\\Program Files\\locked.exe"}) {
        HANDLE h =
            CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    ASSERT_TRUE(SetFileAttributesW(L"C:\\Program Files\\locked.exe", FILE_ATTRIBUTE_READONLY));
    // The modes are the usual _waccess bits: 0 asks only whether the path exists, 2 asks for
    // write, 4 for read, and 6 for both. Mode 1 is not one of them and is rejected with EINVAL.
    // Only the file carrying the read-only mark refuses write, and a missing file fails every mode
    // with ENOENT.
    const struct {
        const wchar_t* path;
        int mode;
        int result;
        int error;
    } cases[] = {
        {L"C:\\Program Files\\tool.exe", 0, 0, 0},          {L"C:\\Program Files\\tool.exe", 4, 0, 0},
        {L"C:\\Program Files\\tool.exe", 6, 0, 0},          {L"C:\\Program Files\\locked.exe", 4, 0, 0},
        {L"C:\\Program Files\\locked.exe", 2, -1, EACCES},  {L"C:\\Program Files\\locked.exe", 6, -1, EACCES},
        {L"C:\\Program Files\\missing.exe", 4, -1, ENOENT}, {L"C:\\Program Files", 0, 0, 0},
        {L"C:\\Program Files\\tool.exe", 1, -1, EINVAL},
    };
    for (const auto& c : cases) {
        // errno is cleared first so that a value left over from an earlier case cannot match the
        // expected one.
        errno = 0;
        EXPECT_EQ(_waccess(c.path, c.mode), c.result) << c.mode;
        if (c.result != 0) {
            EXPECT_EQ(errno, c.error) << c.mode;
        }
    }
    // The mark is cleared so the file is left writable after the test.
    ASSERT_TRUE(SetFileAttributesW(L"C:\\Program Files\\locked.exe", FILE_ATTRIBUTE_NORMAL));
}

} // namespace
