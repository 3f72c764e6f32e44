/*
 * Maps file paths to icon ids for one lazily made image manager, caching each answer under the
 * path folded to lower case. A lookup first tries the icon files the caller's callback names for
 * the path, then falls back to an icon registered for the path's extension. Forgetting paths
 * clears only that cache, not the extension table.
 */
#include "DravikUI/ImageManager.h"

#include "pal/path.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace Dravik::UI {

namespace {

std::wstring imageManagerFolded(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

std::wstring extensionOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    // A dot before the last separator belongs to a folder, so "C:\a.b\file" has no extension; the
    // result keeps its dot, as ".PNG" gives ".png".
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    return imageManagerFolded(path.substr(dot));
}

} // namespace

ImageManager* ImageManager::GetInstance(bool create) {
    static ImageManager* instance = nullptr;
    if (!instance && create)
        instance = new ImageManager;
    return instance;
}

void ImageManager::ReserveResources(std::initializer_list<int> sizes, int count) {
    m_reservedSizes.assign(sizes.begin(), sizes.end());
    m_reserved = std::max(count, 0);
}

UINT ImageManager::GetPathIconId(const std::wstring& path, bool remember, const IconFiles& files) {
    if (path.empty())
        return 0;
    const std::wstring key = imageManagerFolded(path);
    if (const auto known = m_pathIcons.find(key); known != m_pathIcons.end())
        return known->second;
    UINT id = 0;
    if (files) {
        for (const std::wstring& file : files(path)) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(pal::path::toNative(file), ec))
                continue;
            if ((id = AddCustomIconFromFile(file.c_str())) != 0)
                break;
        }
    }
    if (id == 0) {
        if (const auto byExtension = m_extensionIcons.find(extensionOf(path));
            byExtension != m_extensionIcons.end())
            id = byExtension->second;
    }
    // A miss is stored as 0 too, so later lookups skip the file checks until the path is
    // forgotten.
    if (remember)
        m_pathIcons[key] = id;
    return id;
}

void ImageManager::SetExtensionIcon(const std::wstring& extension, UINT iconId) {
    m_extensionIcons[imageManagerFolded(extension)] = iconId;
}

void ImageManager::ForgetPaths() {
    m_pathIcons.clear();
}

void ImageManager::ForgetPath(const std::wstring& path) {
    m_pathIcons.erase(imageManagerFolded(path));
}

} // namespace Dravik::UI
