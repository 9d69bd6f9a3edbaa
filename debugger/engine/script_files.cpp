// The script file channels' commands: fopen, fclose, rewind, fwrite, fread
// and remove; the formats are those of print_format.cpp and
// scan_format.cpp.
#include "debugger/engine/script_files.h"

#include <cctype>
#include <cstring>

#include "debugger/engine/channels.h"
#include "debugger/engine/commands.h"
#include "debugger/engine/handlers.h"
#include "debugger/engine/held_files.h"
#include "debugger/engine/options.h"
#include "debugger/engine/print_format.h"
#include "debugger/engine/scan.h"
#include "debugger/engine/scan_format.h"
#include "debugger/target/services.h"

namespace vy {

ChannelRecord* channels;

// Closes a channel's file: a write that failed on it, or the close, is
// reported now (the writes only buffer or flush).
static void closefile(ChannelRecord* c) {
    bool failed = c->failed || std::ferror(c->file);
    if (std::fclose(c->file) != 0) failed = true;
    releasefile(Held::channel, c->name);
    if (failed) dberror({"Can't Open:", c->name, ": writing it failed\n"});
}

void closechannels() {
    while (channels) {
        ChannelRecord* gone = channels;
        channels = gone->next;
        closefile(gone);
        delete gone;
    }
}

static ChannelRecord* findchannel(uint32_t number) {
    for (ChannelRecord* c = channels; c; c = c->next)
        if (c->number == number) return c;
    return nullptr;
}

// ---------------------------------------------------------------------------
// The commands

// "/C:" and a decimal number, or the letters of a command's options (in
// either case). Reports and gives false on a wrong option.
struct ChannelOptions {
    bool append = false;
    bool channel = false;
    uint32_t number = 0;
};

// A channel number: decimal digits, at most 10 and within 32 bits; false
// when there is none or it is wider. The position goes past every digit.
static bool channelnumber(const char*& p, uint32_t& number) {
    uint64_t n = 0;
    const char* start = p;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (n <= UINT32_MAX) n = n * 10 + static_cast<uint64_t>(*p - '0');
    number = static_cast<uint32_t>(n);
    return p > start && p - start <= 10 && n <= UINT32_MAX;
}

static bool readchanneloptions(const char*& p, bool appendallowed, ChannelOptions& o) {
    const char* after = readoptions(skipblanks(p), [&](const char* at) -> const char* {
        char letter = optionletter(*at);
        if (letter == 'a' && appendallowed) {
            o.append = true;
            return at + 1;
        }
        if (letter != 'c') {
            dberror({"Unknown Option ", at, "\n"});
            return nullptr;
        }
        const char* q = at + 2;
        if (at[1] != ':' || !channelnumber(q, o.number)) {
            dberror({"Wrong option ", at, "\n"});
            return nullptr;
        }
        o.channel = true;
        return q;
    });
    if (!after) return false;
    p = after;
    return true;
}

// The rest of the line without the blanks around it.
static std::string restofline(const char* p) {
    p = skipblanks(p);
    const char* end = p + std::strlen(p);
    while (end > p && isblankbyte(end[-1])) --end;
    return std::string(p, end);
}

static bool fileexists(const char* name) {
    std::FILE* f = std::fopen(name, "r");
    if (f) std::fclose(f);
    return f != nullptr;
}

const char* dofopen(const char* text, int arg) {
    ChannelOptions o;
    const char* p = text;
    if (!readchanneloptions(p, true, o)) return CMD_END;
    if (!o.channel) {
        dberror({" Missing channel ", "\n"});
        return CMD_END;
    }
    if (findchannel(o.number)) {
        dberror({"Channel ", std::to_string(o.number), " already used", "\n"});
        return CMD_END;
    }
    std::string name = restofline(p);
    if (writerefused(name.c_str(), "Can't Open:" + name)) return CMD_END;
    // An existing file is read and written from its start, not truncated.
#ifdef _WIN32
    const char* mode = o.append ? "a+t" : fileexists(name.c_str()) ? "r+t" : "w+t";
#else
    const char* mode = o.append ? "a+" : fileexists(name.c_str()) ? "r+" : "w+";
#endif
    std::FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), mode);
    if (!file) {
        dberror({"Can't Open:", name, "\n"});
        return CMD_END;
    }
    // Read and written through the channel: no save replaces it meanwhile.
    holdfile(Held::channel, name, file);
    channels = new ChannelRecord{channels, file, o.number, name, false};
    return CMD_END;
}

// "[/C:]n" of fclose and rewind: the channel, or null after a report; the
// position goes past the number (all its digits, however many).
static ChannelRecord* channelarg(const char*& p) {
    p = skipblanks(p);
    if (*p == '/') {
        if ((p[1] != 'C' && p[1] != 'c') || p[2] != ':') {
            dberror({"Wrong option ", p, "\n"});
            p = CMD_END;
            return nullptr;
        }
        p += 3;
    }
    const char* digits = p;
    uint32_t number = 0;
    bool fits = channelnumber(p, number);
    if (p == digits) {
        dberror({" Missing channel ", "\n"});
        return nullptr;
    }
    ChannelRecord* c = fits ? findchannel(number) : nullptr;
    if (!c) dberror({"Unknown Channel:", fits ? std::to_string(number) : std::string(digits, p), "\n"});
    return c;
}

const char* dofclose(const char* text, int arg) {
    const char* p = text;
    ChannelRecord* c = channelarg(p);
    if (!c) return p;
    for (ChannelRecord** link = &channels; *link; link = &(*link)->next) {
        if (*link == c) {
            *link = c->next;
            break;
        }
    }
    closefile(c);
    delete c;
    return p;
}

const char* dorewind(const char* text, int arg) {
    const char* p = text;
    if (ChannelRecord* c = channelarg(p)) {
        std::rewind(c->file);
        c->lastread = false;
    }
    return p;
}

// What fwrite and fread share: the channel, the format between double
// quotes and the start of the argument list; false after a report.
struct Transfer {
    ChannelRecord* channel = nullptr;
    std::string format;
    const char* arguments = nullptr;
};

static bool readtransfer(const char* text, Transfer& t) {
    ChannelOptions o;
    const char* p = text;
    if (!readchanneloptions(p, false, o)) return false;
    if (!o.channel) {
        dberror({" Missing channel ", "\n"});
        return false;
    }
    t.channel = findchannel(o.number);
    if (!t.channel) {
        dberror({" Unknown Channel: ", std::to_string(o.number), "\n"});
        return false;
    }
    p = skipblanks(p);
    if (*p != '"') {
        dberror({"Missing Format ", "\n"});
        return false;
    }
    const char* open = ++p;
    while (*p && !(*p == '"' && p[-1] != '\\')) ++p;
    if (!*p) {
        dberror({"Invalid Format: ", open, "\n"});
        return false;
    }
    t.format.assign(open, p);
    p = skipblanks(p + 1);
    if (*p == ',') p = skipblanks(p + 1);
    t.arguments = p;
    return true;
}

// What an engine left: the rest of the format, or arguments not used.
static const char* finishtransfer(const char* format, const char* arguments) {
    if (*format) {
        dberror({"Format Error (or missing args) at: ", format, "\n"});
        return CMD_END;
    }
    if (!argumentsend(arguments)) {
        dberror({"Too many arguments: ", skipblanks(arguments), "\n"});
        return CMD_END;
    }
    return skipblanks(arguments);
}

const char* dofwrite(const char* text, int arg) {
    Transfer t;
    if (!readtransfer(text, t)) return CMD_END;
    const char* format = t.format.c_str();
    const char* arguments = t.arguments;
    // Between reading and writing a stream needs a seek.
    if (t.channel->lastread) std::fseek(t.channel->file, 0, SEEK_CUR);
    t.channel->lastread = false;
    chanprintf(t.channel->file, format, arguments);
    // A rewind forgets a failed write: the channel keeps it for its close.
    if (std::fflush(t.channel->file) != 0 || std::ferror(t.channel->file)) t.channel->failed = true;
    return finishtransfer(format, arguments);
}

const char* dofread(const char* text, int arg) {
    Transfer t;
    if (!readtransfer(text, t)) return CMD_END;
    const char* format = t.format.c_str();
    const char* arguments = t.arguments;
    if (!t.channel->lastread) std::fseek(t.channel->file, 0, SEEK_CUR);
    t.channel->lastread = true;
    // The update commands of the stored values stay out of the command log.
    bool logging = RecordOn;
    RecordOn = false;
    chanscanf(t.channel->file, format, arguments);
    RecordOn = logging;
    return finishtransfer(format, arguments);
}

const char* doremove(const char* text, int arg) {
    std::string name = restofline(text);
    // A file the debugger reads and still uses stays.
    if (writerefused(name.c_str(), "Can't remove file: " + name)) return CMD_END;
    if (std::remove(name.c_str()) != 0) dberror({"Can't remove file: ", name, "\n"});
    return CMD_END;
}

}  // namespace vy
