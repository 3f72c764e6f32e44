// How user commands keep their values: registry values of a command's key and the fields of
// stream records. Shared by the collection and the kinds.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>

namespace dvio {
class IReadStream;
class IWriteStream;
} // namespace dvio

namespace dvusercmd {

// False, and `value` unchanged, when the value is missing or of another type.
bool ReadDword(HKEY key, const wchar_t* name, DWORD& value);
void WriteDword(HKEY key, const wchar_t* name, DWORD value);
bool ReadString(HKEY key, const wchar_t* name, std::wstring& value);
void WriteString(HKEY key, const wchar_t* name, const std::wstring& value);
// A path and its "<name>InLibrary" twin: the twin holds the library form while the path lies in
// a library and is removed otherwise; on reading, a twin that resolves wins over the plain path.
void WritePathValue(HKEY key, const wchar_t* name, const std::wstring& path);
void ReadPathValue(HKEY key, const wchar_t* name, std::wstring& path);

bool WriteU32(dvio::IWriteStream& stream, std::uint32_t value);
bool ReadU32(dvio::IReadStream& stream, std::uint32_t& value);
bool WriteText(dvio::IWriteStream& stream, const std::wstring& text);
bool ReadText(dvio::IReadStream& stream, std::wstring& text);

} // namespace dvusercmd
