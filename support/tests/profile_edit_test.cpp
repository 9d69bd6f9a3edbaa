/*
 * Checks vy::ProfileEdit, which edits the text of a sectioned key=value profile. Each case starts
 * from a text, applies set() calls in order and compares text() with the expected bytes. The cases
 * pin down what stays byte for byte: unknown lines, comments, other sections, a byte-order mark
 * and existing line ends. They also pin down what is written new, with CR LF. On Windows each case
 * is also replayed through the platform's profile functions, and both files are compared by
 * reading them back.
 */
#include "support/profile_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_save.h"
#endif

namespace {

struct Change {
    const char* section;
    const char* key;
    const char* value;  // null: the key removed
};

struct EditCase {
    const char* name;
    const char* before;
    std::vector<Change> changes;
    const char* after;
};

// Section and key names match regardless of case and surrounding spaces. A changed key keeps its
// place, but its whole line is rewritten, dropping what followed the old value. New sections go at
// the end in the order of first use.
const std::vector<EditCase> edit_cases = {
    {"EmptyTextGetsSectionsInOrder", "",
     {{"B", "x", "1"}, {"A", "y", "2"}, {"B", "z", "3"}},
     "[B]\r\nx=1\r\nz=3\r\n[A]\r\ny=2\r\n"},
    {"AKeyTakesItsValueInItsOwnLine", "; mine\n[Colors]\nSource=0xff    /* old */\nMemory=1\n",
     {{"colors", " SOURCE ", "0x10"}},
     "; mine\n[Colors]\nSource=0x10\nMemory=1\n"},
    {"ANewKeyGoesBeforeTheBlankLinesOfItsSection", "[A]\r\nk=1\r\n\r\n[Mine]\r\nkeep=me\r\n",
     {{"A", "n", "2"}},
     "[A]\r\nk=1\r\nn=2\r\n\r\n[Mine]\r\nkeep=me\r\n"},
    {"ALastLineWithoutEndIsEnded", "[A]\nk=1",
     {{"A", "n", "2"}, {"New", "a", "b"}},
     "[A]\nk=1\r\nn=2\r\n[New]\r\na=b\r\n"},
    {"NullRemovesTheKeyOnly", "[A]\r\nk=1\r\n;note\r\nj=2\r\n",
     {{"A", "k", nullptr}, {"A", "none", nullptr}, {"Gone", "k", nullptr}},
     "[A]\r\n;note\r\nj=2\r\n"},
    {"TheFirstSectionOfANameCounts", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n",
     {{"a", "K", "3"}},
     "[A]\r\nk=3\r\n[a]\r\nk=2\r\n"},
    {"AValueEndsAtALineEnd", "",
     {{"S", "k", "one\r\n[Injected]\r\nx=1"}},
     "[S]\r\nk=one\r\n"},
    {"ARemovedKeyComesBackAtTheEnd", "[A]\r\nk=1\r\nj=2\r\n\r\n",
     {{"A", "k", nullptr}, {"A", "k", "9"}},
     "[A]\r\nj=2\r\nk=9\r\n\r\n"},
    {"UnknownLinesAndOtherSectionsStayByteForByte", "junk before\r\n[Own]  ; comment\r\n  odd line\r\nv = x \r\n[T]\r\n",
     {{"T", "a", "1"}, {"own", "v", "y"}},
     "junk before\r\n[Own]  ; comment\r\n  odd line\r\nv=y\r\n[T]\r\na=1\r\n"},
    {"AByteOrderMarkStaysBeforeTheFirstSection", "\xEF\xBB\xBF[A]\r\nk=1\r\n",
     {{"A", "k", "3"}},
     "\xEF\xBB\xBF[A]\r\nk=3\r\n"},
};

class ProfileEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(ProfileEditCases, ChangesOnlyWhatIsWritten) {
    const EditCase& c = GetParam();
    vy::ProfileEdit edit(c.before);
    // Changes apply in turn, so each one sees the earlier ones: a key removed and then set again
    // is added at its section's end.
    for (const Change& change : c.changes) edit.set(change.section, change.key, change.value);
    EXPECT_EQ(edit.text(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileEditCases, ::testing::ValuesIn(edit_cases),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A text of many keys is edited in one pass: each change finds its line at
// once.
TEST(ProfileEdit, ManyKeys) {
    vy::ProfileEdit edit;
    for (int i = 0; i < 20000; ++i) edit.set("Events", std::to_string(i), "break main");
    // Every even key is overwritten in place through a differently cased section name, so the
    // section keeps one line per key in first-set order.
    for (int i = 0; i < 20000; i += 2) edit.set("events", std::to_string(i), "watch x");
    std::string text = edit.text();
    // The 46 bytes are the 10 of the header, then 11, 14 and 11 for the first three key lines.
    EXPECT_EQ(text.substr(0, 46), "[Events]\r\n0=watch x\r\n1=break main\r\n2=watch x\r\n");
    EXPECT_EQ(text.size(), 318900u);   // 10 + 88890 digits + 20000 * 3 + 10000 * (7 + 10)
}

#ifdef _WIN32
// The platform's own profile functions are the reference: the same changes
// made by them and by ProfileEdit read back the same, key by key.
std::string read_back(const std::string& path) {
    // Lists the sections from the platform's null-separated name list, then each section's
    // key=value entries one per line; the 64 KiB buffers bound what is read.
    std::string out;
    std::vector<char> names(65536), section(65536);
    DWORD n = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    // Stops at the returned count or at an empty string, the list's closing null.
    for (const char* s = names.data(); s < names.data() + n && *s; s += std::strlen(s) + 1) {
        out += std::string("[") + s + "]\n";
        DWORD m = GetPrivateProfileSectionA(s, section.data(), static_cast<DWORD>(section.size()), path.c_str());
        for (const char* k = section.data(); k < section.data() + m && *k; k += std::strlen(k) + 1) out += std::string(k) + "\n";
    }
    return out;
}

TEST(ProfileEdit, ReadsBackAsThePlatformsWritesDo) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / "vy_profile_edit";
    fs::create_directories(folder);
    for (const EditCase& c : edit_cases) {
        std::string theirs = (folder / "theirs.ini").string(), ours = (folder / "ours.ini").string();
        std::ofstream(theirs, std::ios::binary) << c.before;
        // A call with all three arguments null flushes the platform's cached copy, so the edits
        // below start from the file just written.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());
        // That case's value holds line ends, so both sides skip its changes and only the starting
        // text is compared.
        for (const Change& change : c.changes)
            if (std::string(c.name) != "AValueEndsAtALineEnd")
                WritePrivateProfileStringA(change.section, change.key, change.value, theirs.c_str());
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, theirs.c_str());
        vy::ProfileEdit edit(c.before);
        for (const Change& change : c.changes)
            if (std::string(c.name) != "AValueEndsAtALineEnd") edit.set(change.section, change.key, change.value);
        ASSERT_EQ(vy::save_file(ours, edit.text()), vy::SaveResult::ok);
        // Flushed again so read_back sees the bytes save_file wrote, not a cached copy.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, ours.c_str());
        EXPECT_EQ(read_back(ours), read_back(theirs)) << c.name;
    }
    fs::remove_all(folder);
}
#endif

}  // namespace
