// The Edit menu's commands on a document: search forward and backward,
// cut, copy, delete, paste, insert text, insert a file, replace and replace
// all. The clipboard is reached through a small interface (the windows
// clipboard in the program, a plain text in tests); its text is lines
// joined by CR LF. The dialogs only fill the search text and call these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ide/frame/text_model.h"
#include "ide/project/vesk_ids.h"

namespace vesk {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Puts the text on the clipboard; false when it cannot be opened.
    virtual bool put(const std::string& text) = 0;
    enum class Read { Text, Empty, NotOpened };
    virtual Read get(std::string& text) = 0;
};

// A clipboard that is a text (tests, and a program without a desktop).
class TextClipboard : public Clipboard {
public:
    std::optional<std::string> text;
    bool opens = true;
    bool put(const std::string& t) override;
    Read get(std::string& t) override;
};

// The program's one search string and the remembered direction.
struct SearchState {
    std::string text;
    std::int32_t direction = IDM_EDIT_SEARCH_NEXT;  // or IDM_EDIT_SEARCH_PREVIOUS
};

// Lines of the edit commands' inserted files are cut into pieces of this size.
constexpr std::size_t INSERT_PIECE = 510;

// The commands of the Edit menu and the accelerators that stand for them.
enum EditCommandId : std::int32_t {
    CMD_CUT = IDM_EDIT_CUT,
    CMD_COPY = IDM_EDIT_COPY,
    CMD_PASTE = IDM_EDIT_PASTE,
    CMD_DELETE = IDM_EDIT_DELETE,
    CMD_REPLACE = IDM_EDIT_REPLACE,
    CMD_INSERT_FILE = IDM_EDIT_INSERT_FILE,
    CMD_SEARCH = IDM_EDIT_SEARCH,
    CMD_SEARCH_NEXT = IDM_EDIT_SEARCH_NEXT,
    CMD_SEARCH_PREVIOUS = IDM_EDIT_SEARCH_PREVIOUS,
    CMD_SUBSTITUTE = IDM_EDIT_SUBSTITUTE,
};
// The menu command of an accelerator's command (IDA_COMMAND of IDA_CUT to
// IDA_REPLACE), or the id itself.
std::int32_t edit_menu_command(std::int32_t id);

// What a command asks of the window besides its result: a dialog to run.
enum class EditDialog { None, Search, Replace, InsertFile };

struct EditCommandResult : EditResult {
    EditDialog dialog = EditDialog::None;
};

// Runs a command on the document: the refusals of the command table, then
// the command. Search, Replace and Insert File only name their dialog.
EditCommandResult EditCommand(DocModel& doc, std::int32_t id, Clipboard& clipboard, SearchState& search);

// Cut and Paste with their refusals, as the keys send them.
void CutCommand(DocModel& doc, Clipboard& clipboard, EditResult& result);
void PasteCommand(DocModel& doc, Clipboard& clipboard, EditResult& result);

// The commands themselves, without the refusals.
// 1-based position of the match in its line, 0 when none.
std::int32_t SearchNext(DocModel& doc, const std::string& text, bool skipcurrent, bool beep, EditResult& result);
bool SearchPrevious(DocModel& doc, const std::string& text, EditResult& result);
void SelectMatch(DocModel& doc, std::int32_t line, std::size_t index, std::size_t length, EditResult& result);
// The selection's text: lines joined by CR LF.
std::string SelectionText(const DocModel& doc);
// Removes the selection; with a clipboard its text goes there first (a
// clipboard that cannot be opened removes nothing). False when refused.
bool CutSelection(DocModel& doc, Clipboard* clipboard, bool repaint, EditResult& result);
bool CopySelection(DocModel& doc, Clipboard& clipboard, EditResult& result);
// Inserts a text at the caret (CR LF, CR or LF break lines); the caret goes
// after it. False, with a beep and nothing changed, when a line would grow
// past the edit buffer.
bool InsertText(DocModel& doc, const std::string& text, bool repaint, EditResult& result);
// Paste: the clipboard's text at the caret.
void PasteClipboard(DocModel& doc, Clipboard& clipboard, EditResult& result);
// A file's lines at the caret: above the caret's line when the caret is at
// its start or end, else between its two halves. False when unreadable.
bool InsertFile(DocModel& doc, const std::string& path, EditResult& result);

// The replace dialog's buttons, the search string being the dialog's text.
// Replace: a selection equal to the text is replaced and the next match
// selected; else the next match is searched.
void ReplaceOnce(DocModel& doc, SearchState& search, const std::string& findtext, const std::string& replacement,
                 EditResult& result);
// Replace All: the number of replacements; -1 when nothing was found (the
// dialog stays open).
std::int32_t ReplaceAll(DocModel& doc, SearchState& search, const std::string& findtext,
                        const std::string& replacement, EditResult& result);
// The replace dialog's search text on opening: a selection on one line.
std::string ReplaceDialogText(const DocModel& doc);
// Find Next of the replace dialog.
void FindNextFromDialog(DocModel& doc, SearchState& search, const std::string& findtext, EditResult& result);

// The search dialog's OK: an empty text clears the search string, another
// becomes it; the direction from the radio buttons. The command to run
// next (CMD_SEARCH_NEXT or CMD_SEARCH_PREVIOUS), 0 when there is no search string.
std::int32_t ApplySearchDialog(SearchState& search, const std::string& text, bool next);

// Which items of the Edit menu are enabled.
struct EditMenuContext {
    bool document = false;  // an active document window
    bool selection = false;
    bool clipboardtext = false;
    bool searchstring = false;
};
bool edit_command_enabled(std::int32_t id, const EditMenuContext& context);

}  // namespace vesk
