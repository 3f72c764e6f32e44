/*
 * Gives a prototype file a display name and, when asked, a square preview picture. The name comes
 * from a translation keyed by the file's stem, or else from the stem itself made readable. The
 * picture comes from the document's stored preview image.
 */
#include "app/PrototypeFaces.h"

#include "app/Logging.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/DocumentManager.h"

#include <cwctype>
#include <memory>

namespace dvapp {

std::wstring PrototypeDisplayName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring stem = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // A dot in first place is kept, so ".hidden" stays whole. For example,
    // "C:\p\sheet_metal-a4.dvw" gives the stem "sheet_metal-a4".
    if (const size_t dot = stem.rfind(L'.'); dot != std::wstring::npos && dot > 0)
        stem.erase(dot);
    // One key for each prototype the program brings ("prototypes.<stem>"), found whatever its
    // case, as the files' names are.
    const std::wstring key = L"prototypes." + stem;
    if (std::wstring text; Dravik::I18n::TryTranslate(key, text) && !text.empty())
        return text;
    // Without a translation, that stem becomes "Sheet metal a4".
    for (wchar_t& c : stem)
        if (c == L'_' || c == L'-')
            c = L' ';
    if (!stem.empty())
        stem[0] = static_cast<wchar_t>(std::towupper(stem[0]));
    return stem;
}

DravikManagedUIProxy::PrototypeFace DescribePrototype(const std::wstring& path, int pictureSize) {
    DravikManagedUIProxy::PrototypeFace face;
    face.name = PrototypeDisplayName(path);
    const std::unique_ptr<CDravikImage> preview(DvwLoadDVDocImage(path.c_str(), g_szDocPV));
    // If no preview loads or the size is not positive, the face carries only its name. The loaded
    // image is freed once the bitmap has been made.
    if (preview && pictureSize > 0)
        face.picture = preview->CreateBitmap(nullptr, pictureSize, pictureSize);
    return face;
}

} // namespace dvapp
