// The kinds of objects a selection is made of, as the pop-up tool bar's sets name them, and the
// picture the user-interface module shows for each.
#include "DravikKernel/IconCache.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/Parameters.h"

namespace Dravik {
namespace {

// One row of the icon table: an object type, a sub-type or -1, and the icon id shown for that
// pair.
struct KindIcon {
    int type;
    int subType; // -1: the type as a whole
    int icon;
};

// Layers and 3D coordinate systems show the pictures their own lists show; every other type has
// a badge of its own, shared by its sub-types.
constexpr KindIcon kKindIcons[] = {
    {0, -1, CIconCache::kAnyObject},
    {1, -1, CIconCache::kObjectKindFirst + 0},
    {1, 0, CIconCache::kObjectKindFirst + 0},
    {1, 1, CIconCache::kObjectKindFirst + 0},
    {1, 2, CIconCache::kObjectKindFirst + 0},
    {1, 3, CIconCache::kObjectKindFirst + 0},
    {1, 5, CIconCache::kObjectKindFirst + 0},
    {1, 6, CIconCache::kObjectKindFirst + 0},
    {1, 7, CIconCache::kObjectKindFirst + 0},
    {2, -1, CIconCache::kObjectKindFirst + 1},
    {3, -1, CIconCache::kObjectKindFirst + 2},
    {3, 0, CIconCache::kObjectKindFirst + 2},
    {3, 1, CIconCache::kObjectKindFirst + 2},
    {3, 2, CIconCache::kObjectKindFirst + 2},
    {3, 3, CIconCache::kObjectKindFirst + 2},
    {3, 4, CIconCache::kObjectKindFirst + 2},
    {3, 5, CIconCache::kObjectKindFirst + 2},
    {3, 6, CIconCache::kObjectKindFirst + 2},
    {4, -1, CIconCache::kObjectKindFirst + 3},
    {5, -1, CIconCache::kObjectKindFirst + 4},
    {9, -1, CIconCache::kObjectKindFirst + 5},
    {11, -1, CIconCache::kObjectKindFirst + 6},
    {13, -1, kIconLayer},
    {14, -1, CIconCache::kObjectKindFirst + 7},
    {15, -1, CIconCache::kObjectKindFirst + 8},
    {21, -1, CIconCache::kObjectKindFirst + 9},
    {22, -1, CIconCache::kObjectKindFirst + 10},
    {23, -1, CIconCache::kObjectKindFirst + 11},
    {24, -1, CIconCache::kObjectKindFirst + 12},
    {24, 0, CIconCache::kObjectKindFirst + 12},
    {24, 1, CIconCache::kObjectKindFirst + 12},
    {24, 2, CIconCache::kObjectKindFirst + 12},
    {24, 3, CIconCache::kObjectKindFirst + 12},
    {24, 4, CIconCache::kObjectKindFirst + 12},
    {24, 5, CIconCache::kObjectKindFirst + 12},
    {25, -1, CIconCache::kObjectKindFirst + 13},
    {25, 0, CIconCache::kObjectKindFirst + 13},
    {25, 1, CIconCache::kObjectKindFirst + 13},
    {25, 2, CIconCache::kObjectKindFirst + 13},
    {25, 3, CIconCache::kObjectKindFirst + 13},
    {25, 4, CIconCache::kObjectKindFirst + 13},
    {25, 5, CIconCache::kObjectKindFirst + 13},
    {27, -1, CIconCache::kObjectKindFirst + 14},
    {28, -1, CIconCache::kObjectKindFirst + 15},
    {29, -1, CIconCache::kObjectKindFirst + 16},
    {53, -1, CIconCache::kObjectKindFirst + 17},
    {57, -1, CIconCache::kObjectKindFirst + 18},
    {63, -1, CIconCache::kObjectKindFirst + 19},
    {65, -1, CIconCache::kObjectKindFirst + 20},
    {70, -1, CIconCache::kObjectKindFirst + 21},
    {74, -1, CIconCache::kObjectKindFirst + 22},
    {74, 1, CIconCache::kObjectKindFirst + 22},
    {74, 2, CIconCache::kObjectKindFirst + 22},
    {77, -1, CIconCache::kObjectKindFirst + 23},
    {77, 0, CIconCache::kObjectKindFirst + 23},
    {77, 1, CIconCache::kObjectKindFirst + 23},
    {77, 2, CIconCache::kObjectKindFirst + 23},
    {107, -1, CIconCache::kObjectKindFirst + 24},
    {108, -1, CIconCache::kObjectKindFirst + 25},
    {108, 0, CIconCache::kObjectKindFirst + 25},
    {108, 1, CIconCache::kObjectKindFirst + 25},
    {114, -1, CIconCache::kObjectKindFirst + 26},
    {117, -1, CIconCache::kObjectKindFirst + 27},
    {119, -1, kIconCS3D},
    {126, -1, CIconCache::kObjectKindFirst + 28},
    {143, -1, CIconCache::kObjectKindFirst + 29},
    {177, -1, CIconCache::kObjectKindFirst + 30},
    {178, -1, CIconCache::kObjectKindFirst + 31},
    {179, -1, CIconCache::kObjectKindFirst + 32},
    {214, -1, CIconCache::kObjectKindFirst + 33},
    {223, -1, CIconCache::kObjectKindFirst + 34},
    {225, -1, CIconCache::kObjectKindFirst + 35},
    {701, -1, CIconCache::kObjectKindFirst + 36},
};

} // namespace
} // namespace Dravik

// Scans every row of kKindIcons. A row matching both type and sub-type returns its icon at once;
// otherwise the type's -1 row supplies the result, and a type with no row at all gives 0. Type 1
// with sub-type 4 has no row of its own, so it gets the type's icon kObjectKindFirst + 0; type 6
// has no rows and gives 0. Passing -1 as the sub-type matches the -1 row directly.
int CDVObject::GetDefaultIconID(int objectType, int objectSubType) {
    // Stays 0 when the type appears in no row.
    int typeIcon = 0;
    for (const Dravik::KindIcon& kind : Dravik::kKindIcons) {
        if (kind.type != objectType)
            continue;
        // An exact sub-type row wins over the type's -1 row wherever each stands in the table.
        if (kind.subType == objectSubType)
            return kind.icon;
        // Each type in the table has a single -1 row, so this is set at most once.
        if (kind.subType == -1)
            typeIcon = kind.icon;
    }
    return typeIcon;
}
