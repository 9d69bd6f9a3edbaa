// Reading the intermediate file front to back: bytes, values, names and
// types, the record loop with the effect of every record it handles (data,
// declarations, sections, debug text), switch tables and the pool of long
// constants.
#include <cstring>

#include "ccgen/ccgen.h"

namespace ccgen {

// ------------------------------------------------------------ bytes and values

int next_input_byte(Gen& g) {
    // Replayed bytes take priority over the file. With then_read set, an exhausted replay is
    // cleared so reading goes back to the file buffer. Without it, the replay must be consumed
    // exactly: asking past its end hits the REPLAY panic.
    IrIn& in = g.in;
    if (in.then_read && in.replay_pos == in.replay_end) in.replay_pos = in.replay_end = 0;
    // Records whether this byte came from the kept copy, so unread_ir_byte knows whether to step
    // back in the replay or in the file buffer.
    in.last_replayed = in.replay_end != 0;
    if (in.last_replayed) {
        // a body generated again takes the same bytes, no more
        if (in.replay_pos == in.replay_end) genpanic(g, "REPLAY");
        return in.kept[in.replay_pos++];
    }
    // The buffer is refilled only once every loaded byte is taken; a null file reads as end of
    // input.
    if (in.count == 0) {
        std::size_t n = in.file ? std::fread(in.buffer.data(), 1, in.buffer.size(), in.file) : 0;
        if (n == 0) return IR_EOF;
        in.count = static_cast<std::uint16_t>(n);
        in.pos = 0;
    }
    --in.count;
    // While keeping, each byte taken from the file is also appended to kept, so a later replay
    // returns exactly the same sequence.
    if (in.keeping) in.kept.push_back(in.buffer[in.pos]);
    return in.buffer[in.pos++];
}

// A byte can only be put back after one was taken from the same load.
void unread_ir_byte(Gen& g, int byte) {
    IrIn& in = g.in;
    // A replayed byte is put back by stepping replay_pos back and overwriting that kept byte, so
    // the next read returns the given value.
    if (in.last_replayed && in.replay_pos > 0) {
        in.kept[--in.replay_pos] = static_cast<std::uint8_t>(byte);
        return;
    }
    // A full count or pos 0 means nothing has been taken from the current load, so there is no
    // slot to put a byte back into.
    if (in.count >= in.buffer.size() || in.pos == 0) genpanic(g, "BACKCH");
    // The copy appended at the read is dropped because the byte is kept again when it is read
    // anew; without this it would appear twice in a replay.
    if (in.keeping && !in.kept.empty()) in.kept.pop_back();
    in.buffer[--in.pos] = static_cast<std::uint8_t>(byte);
    ++in.count;
}

std::uint8_t read_ir_byte(Gen& g) {
    // Only for bytes the record format requires, since end of input is fatal here; callers that
    // may meet the end use next_input_byte.
    int c = next_input_byte(g);
    if (c == IR_EOF) genpanic(g, "EOF");
    return static_cast<std::uint8_t>(c);
}

std::uint16_t read_ir_word(Gen& g) {
    // The low byte is read in its own statement so it is taken first; in a single expression the
    // order of the two calls would be unspecified. Bytes 0x34, 0x12 give 0x1234.
    std::uint16_t lo = read_ir_byte(g);
    return static_cast<std::uint16_t>(lo | read_ir_byte(g) << 8);
}

std::uint32_t read_ir_long(Gen& g) {
    std::uint32_t v = 0;
    // Least significant byte first: 01 00 00 00 gives 1, and FF FF FF FF gives 0xFFFFFFFF.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(read_ir_byte(g)) << (8 * i);
    return v;
}

namespace {

std::string read_bytes(Gen& g, std::size_t n) {
    std::string s;
    s.reserve(n);
    // Exactly n bytes; running out of input is fatal, as with read_ir_byte.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(read_ir_byte(g));
    return s;
}

}  // namespace

// The name text: '>' and the label digits when there is a number; '<', the
// class character of a function and the name bytes when there is a name.
const std::string& read_ir_name(Gen& g, std::string* buffer) {
    // Without a buffer the text lives in g.name_buffer and is overwritten by the next such call,
    // so the returned reference must be used before that.
    std::string& s = buffer ? *buffer : g.name_buffer;
    // The length counts the attribute byte as well as the name bytes, which is why the name takes
    // length - 1 bytes below; length 0 means there is no attribute byte and no name.
    std::uint8_t length = read_ir_byte(g);
    std::uint16_t number = read_ir_word(g);
    s.clear();
    if (number) s = label_text(number);
    if (length) {
        s += '<';
        std::uint8_t attr = read_ir_byte(g);
        // The marker character is added only for symbols, chosen by the kind bits; other kinds get
        // none, so the name follows '<' directly.
        if (attr & NAME_SYMBOL) {
            switch (attr & NAME_KIND) {
            case NAME_FUNCTION & NAME_KIND: s += '@'; break;
            case NAME_FUNCTION_DOUBLE & NAME_KIND: s += '^'; break;
            case NAME_FUNCTION_STRUCT & NAME_KIND: s += '&'; break;
            default: break;
            }
        }
        // last_name keeps only the bare name bytes, without label digits, '<' or marker; the
        // port-object error message uses it.
        g.last_name = read_bytes(g, length - 1u);
        s += g.last_name;
    }
    return s;
}

std::uint16_t read_ir_node_type(Gen& g, std::uint16_t& space, std::uint16_t& pointer, std::uint32_t& size) {
    std::uint8_t byte = read_ir_byte(g);
    // The attribute flag bit is removed to leave the class; the flag only tells whether a space
    // word follows.
    std::uint16_t type = byte & ~TYPE_ATTRIBUTE_FOLLOWS & 0xFF;
    space = 0;
    pointer = 0;
    size = 0;
    // The space word comes right after the class byte and before any extra data the class carries,
    // so it has to be read first.
    if (byte & TYPE_ATTRIBUTE_FOLLOWS) space = map_space_modifiers(g, read_ir_word(g));
    switch (type) {
    case CLASS_POINTER: pointer = map_space_modifiers(g, read_ir_word(g)); break;
    case CLASS_FIELD16:
    case CLASS_FIELD32:
    case CLASS_FIELD8: {
        // The offset is read in its own statement, so it is taken before the second byte passed to
        // field_type.
        unsigned offset = read_ir_byte(g);
        type = field_type(static_cast<std::uint8_t>(type), offset, read_ir_byte(g));
        break;
    }
    case CLASS_STRUCT: size = read_ir_long(g); break;
    default: break;
    }
    return type;
}

char function_kind(const Gen& g, std::string_view name) { return name_marker(g, name); }

// A symbol's attributes after its name: the space word and a u32. The
// result is 1 for a function returning through memory, 0 for another
// function, the u32 itself for an object.
std::uint32_t read_ir_symbol_attrs(Gen& g, std::uint16_t& space, std::string_view name) {
    // The space word and the u32 are always read, even for functions whose u32 is discarded, so
    // the stream stays aligned on the next record.
    space = map_space_modifiers(g, read_ir_word(g));
    std::uint32_t v = read_ir_long(g);
    char kind = function_kind(g, name);
    if (kind == 'r' || kind == 'w') return 1;
    if (kind == 'n') return 0;
    return v;
}

// The text of a REC_ASM record. A full record (CHUNK_BYTES) that another
// REC_ASM follows is one text that the writer cut (maybe inside a line):
// it goes on in that record.
std::string read_asm_text(Gen& g) {
    std::string text;
    for (;;) {
        std::uint8_t n = read_ir_byte(g);
        text += read_bytes(g, n);
        // A chunk shorter than CHUNK_BYTES ends the text. A full one may continue, so the next
        // code is peeked: another REC_ASM continues it, and anything else is put back.
        if (n != CHUNK_BYTES) return text;
        int c = next_input_byte(g);
        if (c != REC_ASM) {
            if (c != IR_EOF) unread_ir_byte(g, c);
            return text;
        }
    }
}

// ------------------------------------------------------------ set-up

void init_reader(Gen& g) {
    // by class, in their order: the evaluation size, the size class (two
    // of one size class need no conversion) and the promoted class
    static constexpr std::uint8_t eval[15] = {0, 2, 2, 2, 2, 2, 4, 4, 4, 4, 8, 2, 2, 2, 255};
    static constexpr std::uint8_t size_cls[15] = {
        CLASS_NONE,  CLASS_UCHAR, CLASS_UCHAR,  CLASS_UINT, CLASS_FIELD16, CLASS_UINT,   CLASS_ULONG, CLASS_FIELD32,
        CLASS_ULONG, CLASS_FLOAT, CLASS_DOUBLE, CLASS_UINT, CLASS_UINT,    CLASS_FIELD8, CLASS_STRUCT,
    };
    static constexpr std::uint8_t prom[15] = {
        CLASS_NONE,  CLASS_INT,   CLASS_INT,    CLASS_INT,  CLASS_UINT, CLASS_UINT, CLASS_LONG, CLASS_ULONG,
        CLASS_ULONG, CLASS_FLOAT, CLASS_DOUBLE, CLASS_UINT, CLASS_UINT, CLASS_UINT, CLASS_STRUCT,
    };
    // The three tables are indexed by class number, from 0 to 14, and copied into g so
    // apply_char_config can change them afterwards.
    for (std::size_t i = 0; i < 15; ++i) {
        g.eval_size[i] = eval[i];
        g.size_class[i] = size_cls[i];
        g.promoted[i] = prom[i];
    }
    init_spaces(g);
}

void apply_char_config(Gen& g) {
    // Must follow init_reader, whose tables it overrides. Char classes then evaluate in one byte
    // and promote to a char class rather than to int.
    g.eval_size[CLASS_CHAR] = g.eval_size[CLASS_UCHAR] = g.eval_size[CLASS_FIELD8] = 1;
    g.promoted[CLASS_CHAR] = CLASS_CHAR;
    g.promoted[CLASS_UCHAR] = g.promoted[CLASS_FIELD8] = CLASS_UCHAR;
}

// Record 19: "<name", then a NUL and the directory when there is one.
void set_source_file(Gen& g, const std::string& text) {
    std::string_view t = text;
    // The leading '<' added by read_ir_name is removed. The text up to the first NUL is the file
    // name. Without a NUL, the directory is empty.
    if (!t.empty() && t[0] == '<') t.remove_prefix(1);
    std::size_t nul = t.find('\0');
    g.file_name = std::string(t.substr(0, nul));
    g.directory = nul == std::string_view::npos ? std::string() : std::string(t.substr(nul + 1));
    // The directory ends at a second NUL if there is one, so the bytes after it are dropped.
    if (std::size_t end = g.directory.find('\0'); end != std::string::npos) g.directory.resize(end);
    g.raw_name = "\x06" + g.file_name + "\x06";
}

// ------------------------------------------------------------ data records

namespace {

void label_line(Gen& g, const std::string& name) { emit_asm(g, "%p:;", name); }

// Uninitialised objects: the zero runs that follow make a bss object when
// the end of the data ends them.
bool try_bss_object(Gen& g, const std::string& name, std::uint32_t& size) {
    size = 0;
    if (g.opt.no_bss) return false;
    std::uint32_t total = 0;
    int c;
    while ((c = next_input_byte(g)) == REC_ZERO) total += read_ir_long(g);
    if (c == REC_END_DATA) {
        select_section(g, OC_BSS);
        label_line(g, name);
        emit_asm(g, " ds.b %l;", static_cast<std::int32_t>(total));
        return true;
    }
    // Any other record ends the run: its code is put back for the record loop, and the summed size
    // goes back so the caller writes the zeros as ds.b in the object's own section.
    if (c != IR_EOF) unread_ir_byte(g, c);
    size = total;
    return false;
}

void declare_object(Gen& g, std::uint16_t cls, bool bss_allowed) {
    std::string name;
    read_ir_name(g, &name);
    std::uint32_t size = 0;
    // bss is tried only when the caller allows it; otherwise the label and any zero run go into
    // the given class's section.
    if (bss_allowed && try_bss_object(g, name, size)) return;
    select_section(g, cls);
    label_line(g, name);
    if (size) emit_asm(g, " ds.b %l;", static_cast<std::int32_t>(size));
}

void string_data(Gen& g) {
    std::uint8_t n = read_ir_byte(g);
    std::string b = read_bytes(g, n);
    // An empty string is just its terminating zero byte.
    if (n == 0) {
        emit_asm(g, "%p0;", " dc.b ");
        return;
    }
    // '"' counts as not printable, so quote characters are always written as numbers and never
    // break a quoted run.
    auto printable = [](unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '"'; };
    std::size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(b[i++]);
        // A non-printable byte starts a numeric line that takes up to five more bytes as numbers,
        // printable or not.
        if (!printable(c)) {
            emit_asm(g, "%p%i", " dc.b ", c);
            for (int k = 0; k < 5 && i < n; ++k) emit_asm(g, ",%i", static_cast<unsigned char>(b[i++]));
        } else {
            emit_asm(g, " dc.b ");
            out_char(g, '"');
            out_char(g, c);
            bool closed = false;
            // A printable byte opens a quoted run of up to 17 more bytes. The first non-printable
            // byte closes the quote and follows it as a number, ending the line. For example, 'A',
            // 'B', 0x0A with n 3 give ` dc.b "AB",10,0;`.
            for (int k = 0; k < 17 && i < n; ++k) {
                unsigned char d = static_cast<unsigned char>(b[i++]);
                if (!printable(d)) {
                    out_char(g, '"');
                    emit_asm(g, ",%i", d);
                    closed = true;
                    break;
                }
                out_char(g, d);
            }
            if (!closed) out_char(g, '"');
        }
        // The terminating ",0" goes on the last line, except when n equals CHUNK_BYTES, which the
        // writer uses when the string continues in a further record.
        emit_asm(g, i == n && n != CHUNK_BYTES ? ",0;" : ";");
    }
}

void int_item(Gen& g) {
    std::uint8_t size = read_ir_byte(g);
    // The value always takes four bytes in the stream, whatever the item size; size 1 keeps the
    // low byte, size 2 a signed 16-bit word, and any other size a signed long.
    std::uint32_t v = read_ir_long(g);
    if (size == 1)
        emit_asm(g, "%p%i;", " dc.b ", v & 255);
    else if (size == 2)
        emit_asm(g, "%p%i;", " dc.w ", static_cast<std::int16_t>(v));
    else
        emit_asm(g, "%p%l;", " dc.l ", static_cast<std::int32_t>(v));
}

void real_item(Gen& g) {
    std::uint8_t size = read_ir_byte(g);
    std::uint8_t host[8], target[8];
    // Eight host bytes are always read, whatever the size, so the stream stays aligned.
    for (std::uint8_t& b : host) b = read_ir_byte(g);
    target_float(host, size >= 8, target);
    // Size 4 gives two words and size 8 or more gives four. A size below 2 writes nothing, though
    // its bytes were consumed.
    int words = (size > 8 ? 8 : size) / 2;
    if (words == 0) return;
    emit_asm(g, " dc.w ");
    for (int i = 0; i < words; ++i)
        emit_asm(g, i ? ",%i" : "%i", static_cast<std::int16_t>(be16(target[2 * i], target[2 * i + 1])));
    emit_asm(g, ";");
}

bool is_function_name(const Gen& g, const std::string& name) { return name_marker(g, name) != 0; }

void signed_offset(Gen& g, std::int32_t offset, bool wide) {
    // Only a non-negative offset gets an explicit '+'. In the narrow form the offset is truncated
    // to 16 bits.
    if (offset >= 0) out_char(g, '+');
    if (wide)
        emit_asm(g, "%l", offset);
    else
        emit_asm(g, "%i", static_cast<std::int16_t>(offset));
}

void address_item(Gen& g, int code) {
    std::string name;
    read_ir_name(g, &name);
    std::int32_t offset = static_cast<std::int32_t>(read_ir_long(g));
    // A function's address is preceded by a .dcall line naming it.
    if (is_function_name(g, name)) emit_asm(g, " .dcall \":%p\";", name);
    if (code == REC_ADDRESS4) {
        if (name.empty()) {
            emit_asm(g, " dc.l %l;", offset);
            return;
        }
        // In a debug section a four-byte address is one dc.l. Elsewhere it is two words: for name
        // N and offset 4, " dc.w page(N+4),N+4;".
        if (g.current_section && g.current_section->cls == OC_DEBUG) {
            emit_asm(g, " dc.l %p", name);
        } else {
            emit_asm(g, " dc.w page(%p", name);
            if (offset) signed_offset(g, offset, true);
            emit_asm(g, "),%p", name);
        }
        if (offset) signed_offset(g, offset, true);
        emit_asm(g, ";");
        return;
    }
    const char* dc = code == REC_ADDRESS2 ? " dc.w " : " dc.b ";
    // Without a name the offset alone is written, truncated to 16 bits even for the one-byte form.
    if (name.empty()) {
        emit_asm(g, "%p%i;", dc, static_cast<std::int16_t>(offset));
        return;
    }
    emit_asm(g, "%p%p", dc, name);
    if (offset) signed_offset(g, offset, false);
    emit_asm(g, ";");
}

// A REC_ASM record at file level: the text as it stands, after a .sfile line
// naming where it came from.
void verbatim_text(Gen& g) {
    // With verbatim set, the first later record other than REC_ASM or REC_LINE in mode 0 calls
    // end_verbatim, which closes the .sfile opened here.
    g.verbatim = true;
    emit_asm(g, " .sfile \"%p%p\",%u;", "\x06" + g.directory + "\x06", g.raw_name, g.line);
    put_chars(g, read_asm_text(g));
    // A final newline is added only when the text lacks one, so the next line does not run into
    // it.
    if (g.out.last_byte != '\n') out_char(g, '\n');
}

// The name of a debug record (REC_DEBUG_FUNCTION, REC_DEBUG_FILE) without
// its '<', up to a NUL.
std::string debug_name(Gen& g) {
    // The leading byte is skipped. The name lands in g.name_buffer, and the result is copied up to
    // its first NUL.
    read_ir_byte(g);
    std::string_view t = read_ir_name(g);
    if (!t.empty() && t[0] == '<') t.remove_prefix(1);
    select_section(g, OC_DEBUG);
    return std::string(t.substr(0, t.find('\0')));
}

void debug_table(Gen& g) {
    std::string t = debug_name(g);
    // The text is split at its first '~': "f~g" gives "f" and "g". Without '~', the second part is
    // empty.
    std::size_t tilde = t.find('~');
    std::string first = t.substr(0, tilde);
    std::string second = tilde == std::string::npos ? std::string() : t.substr(tilde + 1);
    emit_asm(g, "%T%p%~%p;", "\x06" + first + "\x06", "\x06" + second + "\x06");
}

void debug_file(Gen& g) { emit_asm(g, "%G%p;", "\x06" + debug_name(g) + "\x06"); }

}  // namespace

void end_verbatim(Gen& g) {
    // Does nothing unless verbatim text is open. Otherwise it writes the current section's switch
    // again, if there is one, then ends the .sfile.
    if (!g.verbatim) return;
    g.verbatim = false;
    SectionRecord* s = g.current_section;
    g.current_section = nullptr;
    if (s) {
        g.current_section = s;
        write_section_switch(g, s);
    }
    emit_asm(g, " .sfile;");
}

// ------------------------------------------------------------ switch tables and pools

namespace {

void emit_value_word(Gen& g, std::uint16_t value_size, std::uint32_t v) {
    if (value_size == 4)
        emit_asm(g, " dc.l %l;", static_cast<std::int32_t>(v));
    else
        emit_asm(g, " dc.w %i;", static_cast<std::int16_t>(v));
}

// End of input becomes RECORDS_AT_END, so table readers hand that on just as read_ir_records does.
int next_code(Gen& g) {
    int c = next_input_byte(g);
    return c == IR_EOF ? RECORDS_AT_END : c;
}

}  // namespace

int read_switch_table(Gen& g) {
    // Layout read here: a skipped byte, the table label, the default label, an unused case count
    // and the value size.
    read_ir_byte(g);
    std::uint16_t table = read_ir_word(g);
    std::uint16_t dflt = read_ir_word(g);
    read_ir_word(g);  // the case count
    std::uint16_t value_size = read_ir_word(g);
    // One-byte values build no table here: the labels are stored for byte dispatch, and the
    // following records are left for the caller.
    if (value_size == 1) {
        g.switch_table = table;
        g.switch_default = dflt;
        return CODE_BYTE_DISPATCH;
    }
    // In dead code the records are still read to keep the stream aligned, but nothing is written.
    bool write = g.dead_depth <= 0;
    if (write) {
        select_section(g, OC_CONST);
        label_line(g, label_text(table));
    }
    int c = next_code(g);
    // Each range is written as its span, its first value and then span labels; a span of 3 from 10
    // gives " dc.w 3", " dc.w 10" and three label words.
    while (c == REC_JUMP_TABLE) {
        std::uint16_t span = read_ir_word(g);
        std::uint32_t first = read_ir_long(g);
        if (write) {
            emit_asm(g, " dc.w %u;", span);
            emit_value_word(g, value_size, first);
        }
        for (std::uint32_t i = 0; i < span; ++i) {
            std::uint16_t l = read_ir_word(g);
            if (write) emit_asm(g, " dc.w %n;", l);
        }
        c = next_code(g);
    }
    if (c == REC_CASES) {
        std::uint16_t n = read_ir_word(g);
        // The case list starts with a zero word and the count, in the place where a range's span
        // would be. Each case is then written as label followed by value.
        if (write) emit_asm(g, "%p0,%u;", " dc.w ", n);
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t v = read_ir_long(g);
            std::uint16_t l = read_ir_word(g);
            if (write) {
                emit_asm(g, " dc.w %n;", l);
                emit_value_word(g, value_size, v);
            }
        }
        c = next_code(g);
    }
    if (write) emit_asm(g, " dc.w %n;", dflt);
    // The default label ends the table. The code of the record after it is returned, since it was
    // already read.
    return c;
}

std::string pool_entry_label(Gen& g) {
    std::uint32_t number = new_label_number(g);
    // pool_label_high holds the newest pool label number. Callers write the entry's data right
    // after the label emitted here.
    g.pool_label_high = number;
    std::string label = label_text(number);
    select_section(g, OC_CONST);
    label_line(g, label);
    return label;
}

std::string long_const_label(Gen& g, std::uint32_t value) {
    // A linear search by value, so equal constants share one label and one dc.l: two uses of
    // 100000 yield one entry.
    for (const Gen::PoolEntry& e : g.long_pool)
        if (e.value == value) return e.label;
    std::string label = pool_entry_label(g);
    g.long_pool.push_back({value, label});
    emit_asm(g, " dc.l %l;", static_cast<std::int32_t>(value));
    return label;
}

std::string far_descriptor(Gen& g, std::string_view name) {
    if (name.empty()) genpanic(g, "FAR CALL");
    // Entries are keyed by name, and each is written once as the two words page(name) and name.
    for (const Gen::FarEntry& e : g.far_pool)
        if (e.name == name) return e.label;
    std::string label = pool_entry_label(g);
    g.far_pool.push_back({std::string(name), label});
    std::string n(name);
    emit_asm(g, "%ppage(%p),%p;", " dc.w ", n, n);
    return label;
}

// ------------------------------------------------------------ the record loop

int read_ir_records(Gen& g, int mode) {
    for (;;) {
        int c = next_input_byte(g);
        if (c == IR_EOF) {
            // Only at file level does end of input close open verbatim text.
            if (mode == 0) end_verbatim(g);
            return RECORDS_AT_END;
        }
        // A REC_LINE does not end verbatim text, so line records between ASM records keep one
        // .sfile open.
        if (mode == 0 && g.verbatim && c != REC_ASM && c != REC_LINE) end_verbatim(g);
        switch (c) {
        case REC_FILE: set_source_file(g, read_ir_name(g)); break;
        case REC_LINE: g.line = read_ir_word(g); break;
        case REC_DECLARE:
            read_ir_byte(g);
            declare_object(g, OC_DATA, true);
            break;
        case REC_DECLARE_SPACE: {
            read_ir_byte(g);
            std::uint16_t space = map_space_modifiers(g, read_ir_word(g));
            // Objects in const, EEPROM or SP_DIR spaces are never turned into bss.
            declare_object(g, space_class(space), !(space & (SP_CONST | SP_EEPROM | SP_DIR)));
            break;
        }
        case REC_PUBLIC: {
            std::string name;
            read_ir_name(g, &name);
            std::uint16_t space;
            // Read for the space word and to consume the attributes; the returned value is not
            // needed here.
            read_ir_symbol_attrs(g, space, name);
            emit_asm(g, " xdef %p;", name);
            // the bit of port objects is also that of interrupt functions:
            // a function (its name says so) is defined, not initialised
            if ((space & SP_PORT) && !(space & SP_FUNC) && !is_function_name(g, name))
                generr(g, "can't initialize port objects: ", g.last_name);
            break;
        }
        case REC_EXTERN: {
            std::string name;
            read_ir_name(g, &name);
            std::uint16_t space;
            read_ir_symbol_attrs(g, space, name);
            emit_asm(g, space & SP_DIR ? " xref.b %p;" : " xref %p;", name);
            break;
        }
        case REC_INT_ITEM: int_item(g); break;
        case REC_REAL_ITEM: real_item(g); break;
        case REC_ZERO: emit_asm(g, " ds.b %l;", static_cast<std::int32_t>(read_ir_long(g))); break;
        case REC_STRING: string_data(g); break;
        case REC_LABEL_DATA: {
            // A byte and a word are skipped before the name, which is used from g.name_buffer
            // before any further name is read.
            read_ir_byte(g);
            read_ir_word(g);
            const std::string& name = read_ir_name(g);
            select_section(g, OC_CONST);
            label_line(g, name);
            break;
        }
        case REC_TABLE: return read_switch_table(g);
        case REC_SPACE_NAME: define_space(g, read_ir_name(g)); break;
        case REC_USED_NAME: {
            std::uint8_t n = read_ir_byte(g);
            std::string text = read_bytes(g, n);
            emit_asm(g, "%S;", "\x06" + text + "\x06");
            break;
        }
        case REC_ADDRESS2:
        case REC_ADDRESS1:
        case REC_ADDRESS4: address_item(g, c); break;
        case REC_ABSOLUTE: {
            read_ir_byte(g);
            std::string name;
            read_ir_name(g, &name);
            std::uint32_t address = read_ir_long(g);
            emit_asm(g, "%p: equ %l;", name, static_cast<std::int32_t>(address));
            break;
        }
        case REC_ASM:
            // In mode 1 the ASM record is handed back to the caller with its code already
            // consumed, so the caller reads its text next.
            if (mode == 1) return REC_ASM;
            verbatim_text(g);
            break;
        case REC_SECTION: {
            std::uint16_t word = read_ir_word(g);
            // The SECTION_DATA bit is removed before the space is mapped, but set_class_section
            // still gets the whole word.
            std::uint16_t space = map_space_modifiers(g, word & ~SECTION_DATA);
            std::uint8_t n = read_ir_byte(g);
            std::string name = read_bytes(g, n);
            set_class_section(g, word, space, name);
            break;
        }
        // A REC_END_DATA not taken by try_bss_object has no effect of its own.
        case REC_END_DATA: break;
        case REC_DEBUG_LABEL: {
            read_ir_byte(g);
            const std::string& name = read_ir_name(g);
            select_section(g, OC_DEBUG);
            label_line(g, name);
            break;
        }
        case REC_DEBUG_FUNCTION: debug_table(g); break;
        case REC_DEBUG_FILE: debug_file(g); break;
        case REC_BODY:
            g.first_line = read_ir_word(g);
            g.brace_line = read_ir_word(g);
            break;
        case REC_FAILED: {
            std::uint16_t n = read_ir_word(g);
            std::string text = read_bytes(g, n);
            // NUL bytes become spaces so the message text does not stop early. It is then written
            // with a trailing '`' while kept_separator is set, and errors marks the run as failed.
            for (char& ch : text)
                if (ch == '\0') ch = ' ';
            g.errors = true;
            g.out.kept_separator = true;
            emit_asm(g, (text + "`").c_str());
            g.out.kept_separator = false;
            g.out.raw = false;
            break;
        }
        // Any code not handled here goes back to the caller with its byte already taken.
        default: return c;
        }
    }
}

}  // namespace ccgen
