/*
 * Builds the text of the structure and array browsers from a Browsed value, and reads, reformats
 * and writes single fields for the update dialog. browsertext expands members or flattened array
 * elements through FieldWriter. For each scalar, FieldWriter reads the value, formats it by the
 * display letter and wraps it in a marker and LT_END. It pushes the matching BrowsedField in the
 * same step, so the n-th marker of the text belongs to fields[n]. fieldat relies on that order by
 * counting markers. Details made for array elements are kept in the BrowserText so that the
 * fields' detail pointers stay valid.
 */
#include "debugger/views/struct_text.h"

#include <cstring>

#include "debugger/engine/evaluator.h"
#include "debugger/engine/names.h"
#include "debugger/engine/typecode.h"
#include "debugger/target/memory.h"
#include "debugger/target/output.h"
#include "debugger/views/list_text.h"
#include "support/format.h"

namespace vy {

using namespace debugcode;

// Structures inside structures deeper than this are not expanded.
constexpr int BROWSERNESTING = 32;
// A string without a NUL is cut after this many characters.
constexpr std::size_t BROWSERSTRINGCAP = 256;

// The detail is copied, so the browser's value does not point into the result record once that is
// gone; without a detail the default one is kept.
Browsed browsed(const ResultRecord& r, const char* name, char letter, bool array) {
    Browsed b;
    b.name = name ? name : "";
    b.address = r.address;
    b.type = r.type;
    if (r.detail) b.detail = *r.detail;
    b.letter = letter;
    b.array = array;
    return b;
}

// For a name "pt" and 1500 cycles: "pt  [" + hexaddr(address) + "] (Time: 1500)".
std::string browsertitle(const std::string& name, uint16_t address, uint32_t cycles) {
    return name + "  [" + hexaddr(address) + "]" + " (Time: " + std::to_string(cycles) + ")";
}

static bool isrecordtype(uint32_t type) {
    return underived(type) && (basecode(type) == BT_STRUCT || basecode(type) == BT_UNION);
}

// The value of a field, read from the target.
static ResultRecord fieldvalue(const BrowsedField& f) {
    ResultRecord r{};
    // r.text points at f.name's characters, so the record must not outlive f.
    r.text = const_cast<char*>(f.name.c_str());
    r.address = f.address;
    r.type = f.type;
    r.detail = f.detail;
    r.aux = f.aux;
    // The value is always taken from memory at the field's own address, whatever storage the
    // browsed value first had.
    r.storage = ST_MEMORY;
    fetchval(&r);
    return r;
}

template <class... A>
static std::string fieldformat(const char* format, const A&... args) {
    // Longer output is cut: when fmtbuf reports 64 or more characters, only the first 63 are kept.
    char buffer[64];
    uint32_t n = fmtbuf(buffer, sizeof buffer, format, args...);
    return std::string(buffer, n < sizeof buffer ? n : sizeof buffer - 1);
}

static std::string fieldnumber(const ResultRecord& r, const char* format) {
    auto v = static_cast<uint32_t>(intvalue(&r));
    // Formats that begin with '0' or have 'u' second show the value cut to
    // its type's width.
    if (format[0] == '0' || format[1] == 'u') v = cuttowidth(r.type, r.detail, v);
    return fieldformat(format, v);
}

// A string in target memory, 16 bytes at a time up to its NUL or the cap;
// bytes that are not printable are written in C notation, so that no byte
// of the string reads as a code of the text.
static std::string fieldstring(uint16_t address) {
    std::string out;
    // The address wraps at 16 bits. Whole chunks of 16 bytes are read even past the NUL, and the
    // loop ends only at the NUL or at the cap. The cap counts written characters, so an escaped
    // byte takes more than one of the 256.
    for (uint16_t a = address;; a = static_cast<uint16_t>(a + 16)) {
        uint8_t chunk[16];
        for (int i = 0; i < 16; ++i) chunk[i] = rdbyte(static_cast<uint16_t>(a + i));
        for (uint8_t c : chunk) {
            if (c == 0 || out.size() >= BROWSERSTRINGCAP) return "\"" + out + "\"";
            char piece[4];
            out.append(piece, static_cast<std::size_t>(escchar(piece, static_cast<char>(c))));
        }
    }
}

static std::string naturalfield(const ResultRecord& r) {
    // A function pointer with a known name shows "(name)", a null pointer "NULL", any other
    // pointer hex, and an array its address after "@". An enum member matches the value as stored
    // or as a signed 16-bit number (member 0xFFFF matches -1). With no match the value falls
    // through to a plain number.
    auto v = static_cast<uint32_t>(r.value.integer);
    if (derivation(r.type, 0) == DERIV_POINTER) {
        if (derivation(r.type, 1) == DERIV_FUNCTION && v != 0)
            if (const char* name = names().functionat(v)) return "(" + std::string(name) + ")";
        return v == 0 ? "NULL" : fieldformat("0x%hl", v);
    }
    if (derivation(r.type, 0) == DERIV_ARRAY) return fieldformat("@0x%hl", static_cast<uint32_t>(r.address));
    if (isfloating(r.type)) return floattext(r.value.real);
    if (underived(r.type) && isenumbase(basecode(r.type))) {
        const MemberList* list = r.detail ? r.detail->members : nullptr;
        for (uint32_t k = 0; list && k < list->count; ++k) {
            const LocalRec& m = list->members[k];
            if (m.name && (m.value == r.value.integer || static_cast<int16_t>(m.value) == r.value.integer))
                return m.name;
        }
    }
    return fieldnumber(r, isunsignedtype(r.type) ? "%ul" : "%l");
}

static std::string browsedvaluetext(const ResultRecord& r, char letter) {
    // 'S' and 's' apply only to strings; any other value falls through to the natural form. An
    // array string is read from the array's own address, a pointer string from the pointer's
    // value.
    switch (letter) {
    case 'C': {
        char c[4];
        int n = escchar(c, static_cast<char>(intvalue(&r)));
        return "'" + std::string(c, static_cast<std::size_t>(n)) + "'";
    }
    case 'c': return std::string(1, static_cast<char>(intvalue(&r)));
    case 'S':
    case 's':
        if (!isstring(&r)) break;
        if (derivation(r.type, 0) == DERIV_ARRAY) return fieldstring(r.address);
        return r.value.integer == 0 ? "NULL" : fieldstring(static_cast<uint16_t>(r.value.integer));
    case 'd': return fieldnumber(r, "%l");
    case 'h': return fieldnumber(r, "%hl");
    case 'o': return fieldnumber(r, "0%ol");
    case 'u': return fieldnumber(r, "%ul");
    case 'x': return fieldnumber(r, "0x%hl");
    default: break;
    }
    return naturalfield(r);
}

namespace {

// One writer serves a whole browser: the marker tells array fields from structure fields, and the
// letter picks the display format for every value.
struct FieldWriter {
    BrowserText& out;
    char marker;
    char letter;

    // The value writer: a structure or union member by member, anything
    // else as name " = " and its value field.
    void value(const BrowsedField& f, int depth) {
        const MemberList* list = f.detail ? f.detail->members : nullptr;
        // A structure or union is expanded only when it has a member list and the depth is below
        // 32; otherwise it is written as one value field.
        if (isrecordtype(f.type) && list && depth < BROWSERNESTING) {
            for (uint32_t k = 0; k < list->count; ++k) {
                if (k > 0) out.text += "\n";
                value(member(f, list->members[k]), depth + 1);
            }
            return;
        }
        ResultRecord r = fieldvalue(f);
        // The field is pushed in the same step as its marker, so the index in fields always equals
        // the count of markers before it in the text.
        out.text += f.name + " = " + colour(2) + marker + browsedvaluetext(r, letter) + LT_END + colour(1);
        out.fields.push_back(f);
    }

    // The member's address is its parent's address plus the member's value, wrapped to 16 bits,
    // and offset5 becomes the field's aux.
    static BrowsedField member(const BrowsedField& of, const LocalRec& m) {
        return {of.name + "." + (m.name ? m.name : ""), static_cast<uint16_t>(of.address + m.value), m.type, m.detail,
                m.offset5};
    }
};

}  // namespace

// For int a[2][3], count becomes 2 * 3 = 6 and the element type int, so the fields are a[0] to
// a[5]. Each dropdetail result replaces the previous detail, which is then freed, and the
// innermost one moves into out.details so that element stays valid.
static void arraytext(const Browsed& b, BrowserText& out) {
    // Every array derivation from the outside: the elements of all
    // dimensions in one flat row.
    uint32_t count = 1, type = b.type;
    auto detail = std::make_unique<TypeDetail>(b.detail);
    while (derivation(type, 0) == DERIV_ARRAY) {
        count *= derivword(type, detail.get(), 0);
        std::unique_ptr<TypeDetail> inner(dropdetail(type, detail.get()));
        detail = std::move(inner);
        type = dropderivation(type);
    }
    const TypeDetail* element = detail.get();
    out.details.push_back(std::move(detail));
    uint32_t size = sizeoftype(type, element);
    bool records = isrecordtype(type);
    FieldWriter w{out, LT_ARRAY, b.letter};
    for (uint32_t i = 0; i < count; ++i) {
        BrowsedField f{b.name + "[" + std::to_string(i) + "]", static_cast<uint16_t>(b.address + i * size), type, element, 0};
        w.value(f, 0);
        // A row ends after every structure element and after every eighth scalar (i = 7, 15, ...).
        out.text += records || i % 8 == 7 ? " \n" : ", ";
    }
}

static void structtext(const Browsed& b, BrowserText& out) {
    const MemberList* list = b.detail.members;
    FieldWriter w{out, LT_STRUCT, b.letter};
    // The field points at b.detail, so b must outlive the text; members start at depth 1, one
    // level below the whole value.
    BrowsedField whole{b.name, b.address, b.type, &b.detail, 0};
    for (uint32_t k = 0; list && k < list->count; ++k) {
        if (k > 0) out.text += "\n";
        w.value(FieldWriter::member(whole, list->members[k]), 1);
    }
}

BrowserText browsertext(const Browsed& b) {
    BrowserText out;
    if (b.array) arraytext(b, out);
    else structtext(b, out);
    return out;
}

// Markers on earlier lines give the index of the row's first field. The row is then walked column
// by column. Colour and link codes are skipped together with the byte after them, and codes 0x13
// to 0x1A take no column. A tab moves to the next tab stop: with a width of 8, a tab at column 3
// ends at column 8. Columns count from 0.
int fieldat(std::string_view text, int32_t line, int32_t column) {
    std::size_t at = linestart(text, line);
    if (at == std::string_view::npos) return -1;
    int before = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == LT_ARRAY || text[i] == LT_STRUCT) ++before;
    std::string_view row = textline(text, line);
    int32_t col = 0;
    int index = before - 1;
    bool inside = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        char c = row[i];
        if (c == LT_COLOUR) {
            ++i;
            continue;
        }
        if (c == LT_ARRAY || c == LT_STRUCT) {
            inside = true;
            ++index;
            continue;
        }
        if (c == LT_END) {
            inside = false;
            continue;
        }
        if (c == LT_LINK) {
            ++i;
            continue;
        }
        if (c >= 0x13 && c <= 0x1A) continue;
        int32_t next = c == LT_TAB ? (col / LISTTABWIDTH + 1) * LISTTABWIDTH : col + 1;
        if (column < next) return inside ? index : -1;
        col = next;
    }
    return -1;
}

bool editablefield(const BrowsedField& f) { return !isaggregate(f.type); }

std::string fieldvaluetext(const BrowsedField& f) {
    ResultRecord r = fieldvalue(f);
    // Pointers show their raw value in hex, floating values their short text, and anything else
    // the integer in "%l".
    if (derivation(f.type, 0) == DERIV_POINTER) return fieldformat("0x%hl", static_cast<uint32_t>(r.value.integer));
    if (isfloating(f.type)) return floattext(r.value.real);
    return fieldformat("%l", static_cast<uint32_t>(intvalue(&r)));
}

std::string formattedfield(const BrowsedField& f, const std::string& text, int id) {
    // Only these item ids have a format. Any other id, such as 715, returns the text unchanged.
    static const struct {
        int id;
        const char* format;
    } rows[] = {
        {710, "%ac"}, {711, "0%ol"}, {712, "%l"}, {713, "%ul"}, {714, "0x%hl"}, {717, "0b%zl"},
    };
    int isfloat = 0;
    int32_t integer = 0;
    double real = 0;
    // Text that fails to evaluate falls back to the field's current value. A floating result is
    // cut toward zero, so 3.7 becomes 3.
    if (Expression(1, text.c_str(), &isfloat, &integer, &real) != 0) {
        ResultRecord r = fieldvalue(f);
        integer = intvalue(&r);
    } else if (isfloat) {
        integer = static_cast<int32_t>(real);
    }
    for (const auto& row : rows)
        if (row.id == id) return fieldformat(row.format, static_cast<uint32_t>(integer));
    return text;
}

bool writefield(const BrowsedField& f, const std::string& text) {
    int isfloat = 0;
    int32_t integer = 0;
    double real = 0;
    // Empty or unevaluable text writes nothing. Both forms go to writevalue, one made from the
    // other: "2.5" gives 2 and 2.5, "7" gives 7 and 7.0.
    if (text.empty() || Expression(1, text.c_str(), &isfloat, &integer, &real) != 0) return false;
    if (isfloat) integer = static_cast<int32_t>(real);
    else real = integer;
    ResultRecord r = fieldvalue(f);
    names().writevalue(r, integer, real);
    return true;
}

}  // namespace vy
