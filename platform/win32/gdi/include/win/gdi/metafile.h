// Enhanced metafiles: pictures recorded as drawing commands, handed between libraries. A
// metafile DC records everything drawn on it, in its own device pixels (those of the reference
// device), and the picture replays at any size: what was drawn as shapes and text stays shapes
// and text, scaled, never pixels enlarged. Metafiles live in memory only.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

DV_DECLARE_HANDLE(HENHMETAFILE);

using RECTL = RECT;
using SIZEL = SIZE;

// The scaling modes: logical units map to device units by the window and viewport extents, in
// both directions alike (isotropic) or each on its own. Only a metafile DC takes them: drawing
// on pixels works in whole pixels.
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// The extents of the scaling modes; a zero extent is refused. Kept in every mode, used only in
// the scaling ones.
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetWindowExtEx(HDC dc, LPSIZE extent);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous);
BOOL GetViewportExtEx(HDC dc, LPSIZE extent);

constexpr DWORD OBJ_ENHMETADC = 12;
constexpr DWORD OBJ_ENHMETAFILE = 13;
constexpr DWORD EMR_HEADER = 1;
constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;

// What GetEnhMetaFileHeader answers. The bounds are the pixels drawn on, in the metafile's
// device pixels (an empty rectangle when nothing was drawn); the frame is in hundredths of a
// millimetre; the description counts its characters with its NULs.
struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds;
    RECTL rclFrame;
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice;
    SIZEL szlMillimeters;
};

// A DC recording a picture of `frame` (hundredths of a millimetre; null: the whole reference
// device) measured by the `reference` device (null: the screen). `description` is two strings,
// each ending in NUL, with a NUL after them, or null. Only memory metafiles are made: a file
// name fails with ERROR_NOT_SUPPORTED. An empty or inside-out frame, or one whose pixels could
// never be addressed, fails with ERROR_INVALID_PARAMETER.
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description);
// Ends the recording: the DC goes and the picture is answered (null for a DC that records none).
HENHMETAFILE CloseEnhMetaFile(HDC dc);
// Draws the picture with its frame stretched over `rect` (logical coordinates of `dc`; a rect
// turned inside out mirrors the picture). Drawing keeps to the DC's clip.
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// Copies at most `size` bytes of the header, or answers its size when `header` is null; 0 for a
// stale handle.
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
// Copies at most `count` characters of the description, or answers its length (NULs counted)
// when `text` is null; 0 when it has none, GDI_ERROR for a stale handle.
UINT GetEnhMetaFileDescriptionW(HENHMETAFILE metafile, UINT count, LPWSTR text);

DV_EXPORTS_END
