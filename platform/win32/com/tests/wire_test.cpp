// The wire codec: every value type round trip, and hostile frames that must be refused
// without a crash or an unbounded allocation.
#include "pal/com/wire.h"

#include "../fuzz/decode_all.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

using namespace pal::com;

// A stand-in object; only its identity matters here.
class Stub : public IDispatch {
public:
    // Starts at one for the stack owner; AddRef and Release only count and never free, so tests
    // can read refs afterwards to check that the codec balanced every reference it took.
    ULONG refs = 1;
    // Refuses every interface, so only the IDispatch pointer itself can travel.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

// Ids for the stubs it knows; both directions.
class Table : public wire::ObjectCodec {
public:
    // Maps wire ids to stubs; tests fill it by hand, and an empty map makes every nonzero id
    // unknown.
    std::map<std::uint64_t, Stub*> byId;
    // Linear search by pointer identity; an unregistered object returns false and leaves id
    // untouched.
    bool exportObject(IDispatch* object, std::uint64_t& id) override {
        for (auto& [i, s] : byId)
            if (s == object) {
                id = i;
                return true;
            }
        return false;
    }
    // Clears the output first so a failed import never leaves a stale pointer behind.
    bool importObject(std::uint64_t id, IDispatch** object) override {
        *object = nullptr;
        // Id 0 decodes to a null dispatch pointer and counts as success.
        if (id == 0)
            return true;
        auto it = byId.find(id);
        if (it == byId.end())
            return false;
        // The decoded value gets its own reference, which the codec must release when it refuses
        // the frame; EveryTruncationIsRefused checks this through refs.
        it->second->AddRef();
        *object = it->second;
        return true;
    }
};

std::string_view bodyOf(const std::string& frame) {
    // Skips the four-byte prefix that frameLength reads, so decoders see only the body; a frame
    // shorter than four bytes would make substr throw std::out_of_range.
    return std::string_view(frame).substr(4);
}

std::wstring textOfBstr(BSTR b) {
    // Uses the stored length rather than a terminator, so embedded nulls and the exact UTF-16
    // length are compared.
    return std::wstring(b, SysStringLen(b));
}

// Every argument type the link carries, with text outside the Basic Multilingual Plane.
struct AllTypes {
    Stub object;
    SHORT byref = -321;
    // Twelve slots, matching the argument count every DISPPARAMS below passes.
    Variant args[12];
    // The emoji takes a surrogate pair, so the UTF-16 length differs from the character count.
    const std::wstring text = L"Н_контр «ГОСТ» 😀 \u00e9";

    AllTypes() {
        // Slot order is fixed: the tests read values back by index, for example slot 7 for the
        // string and slot 11 for the matrix.
        int i = 0;
        args[i++].vt = VT_EMPTY;
        args[i++].vt = VT_NULL;
        // The comma operator sets type and value on the same slot before i advances.
        args[i].vt = VT_I2, args[i++].iVal = -32768;
        args[i].vt = VT_I4, args[i++].lVal = 2147483647;
        args[i].vt = VT_R4, args[i++].fltVal = 1.25f;
        args[i].vt = VT_R8, args[i++].dblVal = -1e-300;
        args[i].vt = VT_BOOL, args[i++].boolVal = VARIANT_TRUE;
        args[i].vt = VT_BSTR,
        args[i++].bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        args[i].vt = VT_DISPATCH, args[i++].pdispVal = &object;
        // Balances the reference the VT_DISPATCH slot holds; refs becomes 2, the figure
        // EveryTruncationIsRefused expects after all its failed decodes.
        object.AddRef();
        // Points at this object's own field, so the decoder must give the value fresh storage
        // rather than echo the pointer.
        args[i].vt = VT_BYREF | VT_I2, args[i++].piVal = &byref;
        args[i].vt = VT_ARRAY | VT_BSTR;
        // Two elements from lower bound 0; only element 1 is filled, so element 0 stays a null
        // string inside the array.
        args[i].parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
        LONG at = 1;
        BSTR item = SysAllocString(L"Утверд");
        // SafeArrayPutElement stores its own copy of a BSTR, which is why item is freed right
        // after.
        SafeArrayPutElement(args[i++].parray, &at, item);
        SysFreeString(item);
        // Each bound is {element count, lower bound}: two elements from 1, then two from -1,
        // giving 2 × 2 = 4 doubles.
        SAFEARRAYBOUND b[2] = {{2, 1}, {2, -1}};
        args[i].vt = VT_ARRAY | VT_R8;
        args[i].parray = SafeArrayCreate(VT_R8, 2, b);
        // Writes the last of the four doubles straight into the data block to check that raw
        // element layout survives.
        static_cast<double*>(args[i].parray->pvData)[3] = 6.5;
    }
};

TEST(Wire, InvokeCarriesEveryTypeAndNamedArguments) {
    AllTypes all;
    Table table;
    table.byId[7] = &all.object;
    DISPID named[1] = {DISPID_PROPERTYPUT};
    // Twelve positional arguments and one named id.
    DISPPARAMS params{all.args, named, 12, 1};
    std::string frame;
    // The arguments map to call 5, object 9, member 13, locale 0x409, then the wantResult flag,
    // each checked after decoding.
    ASSERT_EQ(wire::encodeInvoke(5, 9, 13, 0x409, DISPATCH_METHOD, params, true, table, frame), S_OK);

    wire::Header h;
    // The header alone yields kind and call id without decoding the rest.
    ASSERT_TRUE(wire::decodeHeader(bodyOf(frame), h));
    EXPECT_EQ(h.kind, wire::Kind::Invoke);
    EXPECT_EQ(h.call, 5u);
    wire::InvokeRequest req;
    ASSERT_TRUE(wire::decode(bodyOf(frame), req, table));
    EXPECT_EQ(req.object, 9u);
    EXPECT_EQ(req.member, 13);
    EXPECT_EQ(req.lcid, 0x409u);
    EXPECT_TRUE(req.wantResult);
    ASSERT_EQ(req.args.size(), 12u);
    ASSERT_EQ(req.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(req.args[i].vt, all.args[i].vt) << i;
    EXPECT_EQ(req.args[2].iVal, -32768);
    EXPECT_EQ(req.args[3].lVal, 2147483647);
    EXPECT_EQ(req.args[4].fltVal, 1.25f);
    EXPECT_EQ(req.args[5].dblVal, -1e-300);
    EXPECT_EQ(req.args[6].boolVal, VARIANT_TRUE);
    EXPECT_EQ(textOfBstr(req.args[7].bstrVal), all.text);
    // The object left as id 7 through exportObject and came back through importObject as the same
    // pointer.
    EXPECT_EQ(req.args[8].pdispVal, &all.object);
    EXPECT_EQ(*req.args[9].piVal, -321);
    EXPECT_NE(req.args[9].piVal, &all.byref); // points into the request's own storage
    LONG at = 1;
    BSTR item = nullptr;
    // SafeArrayGetElement hands back a copy of the string, so it is freed after the comparison.
    ASSERT_EQ(SafeArrayGetElement(req.args[10].parray, &at, &item), S_OK);
    EXPECT_EQ(textOfBstr(item), L"Утверд");
    SysFreeString(item);
    LONG lo = 0;
    // Dimension 2 took the bound of -1, so bounds keep their order across the wire.
    SafeArrayGetLBound(req.args[11].parray, 2, &lo);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(static_cast<double*>(req.args[11].parray->pvData)[3], 6.5);
}

TEST(Wire, ReplyCarriesResultExceptionAndByReferenceOutputs) {
    Stub object;
    Table table;
    table.byId[3] = &object;
    wire::InvokeReply out;
    out.hr = DISP_E_EXCEPTION;
    out.result.vt = VT_DISPATCH;
    out.result.pdispVal = &object;
    // Matches the reference held by the result slot, as in AllTypes.
    object.AddRef();
    out.exception = wire::ExceptionInfo{0, E_FAIL, 7, L"DravikCad", L"Ошибка", L""};
    out.argError = 2;
    Variant v;
    v.vt = VT_I2;
    v.iVal = 5;
    // Each output pairs an argument index with its new value; here argument 1 returns 5.
    out.outs.emplace_back(1, std::move(v));
    std::string frame;
    ASSERT_EQ(wire::encode(11, out, table, frame), S_OK);
    wire::InvokeReply back;
    ASSERT_TRUE(wire::decode(bodyOf(frame), back, table));
    EXPECT_EQ(back.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(back.result.pdispVal, &object);
    ASSERT_TRUE(back.exception);
    EXPECT_EQ(back.exception->description, L"Ошибка");
    EXPECT_EQ(back.exception->scode, E_FAIL);
    EXPECT_EQ(back.argError, 2u);
    ASSERT_EQ(back.outs.size(), 1u);
    EXPECT_EQ(back.outs[0].first, 1u);
    EXPECT_EQ(back.outs[0].second.iVal, 5);
}

TEST(Wire, ValuesThatCannotTravelAreRefusedBeforeSending) {
    Stub object;
    // With this codec no object can be exported, so any dispatch argument is refused.
    wire::NoObjects none;
    Variant unknown, foreign;
    unknown.vt = VT_UNKNOWN;
    foreign.vt = VT_DISPATCH;
    foreign.pdispVal = &object;
    object.AddRef();
    std::string frame;
    DISPPARAMS one{&unknown, nullptr, 1, 0};
    EXPECT_EQ(wire::encodeInvoke(1, 1, 1, 0, DISPATCH_METHOD, one, false, none, frame), DISP_E_BADVARTYPE);
    DISPPARAMS obj{&foreign, nullptr, 1, 0};
    EXPECT_EQ(wire::encodeInvoke(1, 1, 1, 0, DISPATCH_METHOD, obj, false, none, frame), DISP_E_TYPEMISMATCH);
    std::vector<Variant> many(wire::kMaxArgs + 1);
    DISPPARAMS lots{many.data(), nullptr, static_cast<UINT>(many.size()), 0};
    EXPECT_EQ(wire::encodeInvoke(1, 1, 1, 0, DISPATCH_METHOD, lots, false, none, frame),
              DISP_E_BADPARAMCOUNT);
    // None of the three refusals wrote a partial frame.
    EXPECT_TRUE(frame.empty());
}

TEST(Wire, EveryTruncationIsRefused) {
    AllTypes all;
    Table table;
    table.byId[7] = &all.object;
    DISPPARAMS params{all.args, nullptr, 12, 0};
    std::string frame;
    ASSERT_EQ(wire::encodeInvoke(1, 9, 1, 0, DISPATCH_METHOD, params, true, table, frame), S_OK);
    const std::string_view body = bodyOf(frame);
    // Every prefix, from the empty body to one byte short, must fail.
    for (size_t n = 0; n < body.size(); ++n) {
        wire::InvokeRequest req;
        EXPECT_FALSE(wire::decode(body.substr(0, n), req, table)) << "cut at " << n;
    }
    {
        // Trailing bytes are as wrong as missing ones.
        wire::InvokeRequest req;
        EXPECT_FALSE(wire::decode(std::string(body) + '\0', req, table));
    }
    // Starts at 1 and gains one from AllTypes; any extra count would be a reference from
    // importObject that a refused decode kept.
    EXPECT_EQ(all.object.refs, 2u) << "objects of refused frames are released";
}

// Little-endian helpers for building hostile frames by hand.
void put(std::string& s, std::uint64_t v, int bytes) {
    // Least significant byte first; bits above the given width are dropped.
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::string header(wire::Kind kind, std::uint8_t version = wire::kVersion) {
    // Version byte, kind byte, then call id 1 in four bytes, with no length prefix, matching what
    // bodyOf passes to the decoders.
    std::string s;
    put(s, version, 1);
    put(s, static_cast<std::uint8_t>(kind), 1);
    put(s, 1, 4);
    return s;
}
std::string invokeWithOneArg(const std::string& value) {
    std::string s = header(wire::Kind::Invoke);
    put(s, 1, 8);               // object
    put(s, 1, 4);               // member
    put(s, 0, 4);               // lcid
    put(s, DISPATCH_METHOD, 2); // flags
    put(s, 0, 1);               // no result wanted
    put(s, 1, 4);               // one argument
    // The value must be a two-byte type tag followed by its payload.
    s += value;
    put(s, 0, 4); // no named arguments
    return s;
}

TEST(Wire, HostileCountsAndLengthsAreRefused) {
    wire::NoObjects none;
    struct Case {
        const char* what;
        std::string value;
    };
    auto vt = [](VARTYPE t) {
        std::string s;
        put(s, t, 2);
        return s;
    };
    const Case cases[] = {
        {"string longer than the frame", vt(VT_BSTR) +
                                             [] {
                                                 std::string s;
                                                 // Claims about 2 GiB of text with nothing after it;
                                                 // the decoder must refuse before allocating that
                                                 // much.
                                                 put(s, 0x7FFFFFFF, 4);
                                                 return s;
                                             }()},
        {"unknown type", vt(0x0FFF)},
        {"unknown interface", vt(VT_UNKNOWN) + std::string(8, '\0')},
        {"object id nobody gave out", vt(VT_DISPATCH) +
                                          [] {
                                              std::string s;
                                              // The id is well-formed, but this test's codec
                                              // accepts no object id.
                                              put(s, 99, 8);
                                              return s;
                                          }()},
        {"by-reference string", vt(VT_BYREF | VT_BSTR) + std::string(4, '\0')},
        {"array of nine dimensions", vt(VT_ARRAY | VT_I4) + std::string(1, '\x09') + std::string(72, '\0')},
        {"array of zero dimensions", vt(VT_ARRAY | VT_I4) + std::string(1, '\0')},
        {"array over the element cap", vt(VT_ARRAY | VT_I2) +
                                           [] {
                                               std::string s(1, '\x02');
                                               // 0x10000 × 0x10000 = 2^32 elements, which would
                                               // wrap to zero in 32-bit arithmetic.
                                               put(s, 0x10000, 4), put(s, 0, 4), put(s, 0x10000, 4),
                                                   put(s, 0, 4);
                                               return s;
                                           }()},
        {"array larger than the frame", vt(VT_ARRAY | VT_R8) +
                                            [] {
                                                std::string s(1, '\x01');
                                                // 1000 doubles need 8000 bytes, but only 80 follow.
                                                put(s, 1000, 4), put(s, 0, 4);
                                                return s + std::string(80, '\0');
                                            }()},
        {"array type with a stray flag", vt(VT_ARRAY | 0x1000 | VT_BOOL) +
                                             [] {
                                                 std::string s(1, '\x01');
                                                 // One element with a two-byte value, so only the
                                                 // 0x1000 bit in the tag is wrong.
                                                 put(s, 1, 4), put(s, 0, 4), put(s, 0, 2);
                                                 return s;
                                             }()},
        {"array of variants", vt(VT_ARRAY | VT_VARIANT) + std::string(1, '\x01') + std::string(8, '\0')},
    };
    for (const auto& c : cases) {
        wire::InvokeRequest req;
        EXPECT_FALSE(wire::decode(invokeWithOneArg(c.value), req, none)) << c.what;
    }
    // The null string marker is a valid value in itself.
    wire::InvokeRequest ok;
    // A length of 0xFFFFFFFF marks a null string rather than a length.
    std::string nullText = invokeWithOneArg(vt(VT_BSTR) + std::string("\xFF\xFF\xFF\xFF", 4));
    ASSERT_TRUE(wire::decode(nullText, ok, none));
    EXPECT_EQ(ok.args[0].bstrVal, nullptr);

    std::string names = header(wire::Kind::GetIDsOfNames);
    // The last field is a name count of 0xFFFFFFFF with no names after it.
    put(names, 1, 8), put(names, 0, 4), put(names, 0xFFFFFFFF, 4);
    wire::NamesRequest nr;
    EXPECT_FALSE(wire::decode(names, nr)) << "name count";

    std::string args = header(wire::Kind::Invoke);
    put(args, 1, 8), put(args, 1, 4), put(args, 0, 4), put(args, 1, 2), put(args, 0, 1), put(args, 65, 4);
    // 65 type tags of zero, each a valid VT_EMPTY, so only the count is over the cap.
    args += std::string(65 * 2, '\0');
    wire::InvokeRequest many;
    EXPECT_FALSE(wire::decode(args, many, none)) << "argument count over the cap";

    std::string otherVersion = header(wire::Kind::Release, 2);
    put(otherVersion, 1, 8), put(otherVersion, 1, 4);
    wire::ReleaseNote rn;
    EXPECT_FALSE(wire::decode(otherVersion, rn)) << "another protocol version";
    std::string release = header(wire::Kind::Release);
    put(release, 1, 8), put(release, 1, 4);
    // The same body with the current version is accepted, so the version byte alone caused the
    // refusal.
    EXPECT_TRUE(wire::decode(release, rn));

    // Little-endian 0x00400000 = 4194304, the largest accepted frame; overCap is one more.
    const unsigned char atCap[4] = {0x00, 0x00, 0x40, 0x00};
    const unsigned char overCap[4] = {0x01, 0x00, 0x40, 0x00};
    const unsigned char huge[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(wire::frameLength(atCap), std::optional<std::uint32_t>(wire::kMaxFrame));
    EXPECT_EQ(wire::frameLength(overCap), std::nullopt);
    EXPECT_EQ(wire::frameLength(huge), std::nullopt);
}

class WireFixtures : public pal::test::SandboxTest {};

TEST_F(WireFixtures, FuzzFindingsStayHarmless) {
    namespace fs = std::filesystem;
    const fs::path dir = sourcePath("platform/win32/com/tests/fixtures/wire");
    size_t replayed = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // Only the absence of a crash is checked; the decode results are ignored.
        pal::com::fuzz::decodeAll(pal::test::readFile(entry.path()));
        ++replayed;
    }
    // Makes a missing or empty fixture directory fail instead of passing with nothing replayed.
    EXPECT_GT(replayed, 0u);
}

} // namespace
