/*
 * Maps node kinds to indexes in the tree's image list. KIND_IMAGES gives each kind its first
 * picture, and EXPAND_ROWS pairs a collapsed picture with an expanded one, naming what an expand
 * refreshes. FileNodeState and FilesNodeState recompute a file node's or the Files node's kind
 * from the files' marks. They swap the picture for the matching one of the new state while keeping
 * the node's collapsed or expanded look.
 */
#include "ide/project/tree_pictures.h"

#include "ide/project/paths.h"
#include "ide/project/tree_layout.h"

namespace vesk {

// Indexed by TreeImage, so this order must follow that enum's order.
const char* const TREE_IMAGE_NAMES[TREE_BITMAPS] = {
    "ATOOLMAP", "BUILDERMAP", "CTOOLMAP", "LTOOLMAP", "CPROJMAP", "OPROJMAP", "NAMEMAP", "CCDIRMAP",
    "MCDIRMAP", "CDIRMAP", "ODIRMAP", "CODIRMAP", "MODIRMAP", "DESCMAP", "INCMAP", "OBJPATH",
    "SRCMAP", "CLOCKMAP", "DEPNMAP", "NOFILEMAP", "CFILEMAP", "OFILEMAP", "CCFILEMAP", "COFILEMAP",
    "MCFILEMAP", "MOFILEMAP", "OFOLDMAP", "TESKMAP", "DREMOMAP", "DEFINEMAP", "HASHMAP", "PIRNMAP",
    "NORVIKMAP", "TOVANMAP", "DEBUGMAP", "DEBUG1MAP", "CFOLDMAP", "SBOOKMAP", "ODBOOKMAP", "CTBOXMAP",
    "OTBOXMAP", "OPTIONMAP", "FUNCMAP", "OFUNCMAP", "FBOOKMAP", "OFBOOKMAP", "VBOOKMAP", "OVBOOKMAP",
    "VARMAP", "GROUPMAP",
};

namespace {

struct KindImage {
    std::uint16_t kind;
    TreeImage image;
};

// The picture each kind starts with; kinds not listed show SRCMAP.
constexpr KindImage KIND_IMAGES[] = {
    {100, CPROJMAP},  {102, DESCMAP},   {103, CFOLDMAP},  {111, CFOLDMAP},   {104, INCMAP},   {116, INCMAP},
    {119, INCMAP},    {122, INCMAP},    {129, INCMAP},    {105, CFILEMAP},   {106, CCFILEMAP}, {107, NOFILEMAP},
    {110, DEPNMAP},   {112, CDIRMAP},   {113, CCDIRMAP},  {114, CTBOXMAP},   {115, CTOOLMAP}, {117, OPTIONMAP},
    {120, OPTIONMAP}, {123, OPTIONMAP}, {127, OPTIONMAP}, {133, OPTIONMAP},  {136, OPTIONMAP}, {140, OPTIONMAP},
    {143, OPTIONMAP}, {144, OPTIONMAP}, {157, OPTIONMAP}, {118, ATOOLMAP},   {121, LTOOLMAP}, {125, CLOCKMAP},
    {128, DEBUGMAP},  {130, NAMEMAP},   {131, TESKMAP},   {134, DREMOMAP},   {138, PIRNMAP},  {141, NORVIKMAP},
    {142, TOVANMAP},  {145, HASHMAP},   {146, HASHMAP},   {147, DEFINEMAP},  {148, SBOOKMAP}, {149, SBOOKMAP},
    {151, FBOOKMAP},  {152, FUNCMAP},   {153, VBOOKMAP},  {154, VARMAP},     {156, BUILDERMAP}, {158, MCFILEMAP},
    {159, MCDIRMAP},  {160, GROUPMAP},  {161, OBJPATH},   {162, DEBUG1MAP},
};

// A row covers one kind, or two when the second slot is non-zero.
constexpr ExpandPictures EXPAND_ROWS[] = {
    {{100}, CPROJMAP, OPROJMAP, ExpandRefresh::none},
    {{103, 111}, CFOLDMAP, OFOLDMAP, ExpandRefresh::none},
    {{105}, CFILEMAP, OFILEMAP, ExpandRefresh::file_node},
    {{106}, CCFILEMAP, COFILEMAP, ExpandRefresh::file_node},
    {{158}, MCFILEMAP, MOFILEMAP, ExpandRefresh::file_node},
    {{112}, CDIRMAP, ODIRMAP, ExpandRefresh::file_images},
    {{113}, CCDIRMAP, CODIRMAP, ExpandRefresh::file_images},
    {{159}, MCDIRMAP, MODIRMAP, ExpandRefresh::file_images},
    {{114}, CTBOXMAP, OTBOXMAP, ExpandRefresh::none},
    {{148, 149}, SBOOKMAP, ODBOOKMAP, ExpandRefresh::none},
    {{151}, FBOOKMAP, OFBOOKMAP, ExpandRefresh::none},
    {{152}, FUNCMAP, OFUNCMAP, ExpandRefresh::none},
    {{153}, VBOOKMAP, OVBOOKMAP, ExpandRefresh::none},
};

// The collapsed and expanded pictures of a state kind of a file node or of
// the Files node.
const ExpandPictures& pictures_of(std::uint16_t kind) { return *ExpandRow(kind); }

// NOFILEMAP counts as collapsed, so a file that reappears shows the collapsed picture of its new
// state.
bool collapsed_file_picture(int picture) {
    return picture == CFILEMAP || picture == CCFILEMAP || picture == MCFILEMAP || picture == NOFILEMAP;
}
bool expanded_file_picture(int picture) {
    return picture == OFILEMAP || picture == COFILEMAP || picture == MOFILEMAP;
}

}  // namespace

int NodeImage(std::uint16_t kind, const std::string& text, const std::vector<std::string>& extensions) {
    if (kind == NodeDoc) {
        for (std::size_t i = 0; i < extensions.size(); ++i)
            if (hassuffix(text, extensions[i])) return TREE_BITMAPS + static_cast<int>(i);
        return SRCMAP;
    }
    // Linear search; the first entry for the kind wins.
    for (const KindImage& k : KIND_IMAGES)
        if (k.kind == kind) return k.image;
    return SRCMAP;
}

const ExpandPictures* ExpandRow(std::uint16_t kind) {
    for (const ExpandPictures& row : EXPAND_ROWS)
        if (row.kinds[0] == kind || (row.kinds[1] && row.kinds[1] == kind)) return &row;
    return nullptr;
}

NodeState FileNodeState(const ProjectFile& file, int picture) {
    // A missing file always gets kind 107 and NOFILEMAP, whatever its picture was.
    if (!file.Exists) return {NodeFileMissing, NOFILEMAP};
    // Out of date beats changed, and changed beats plain.
    std::uint16_t kind = file.OutOfDate ? NodeFileOutOfDate : file.Changed ? NodeFileChanged : NodeFile;
    // OFILEMAP becomes COFILEMAP when the file turns out of date, and CFILEMAP becomes CCFILEMAP.
    // After this step the picture is a collapsed one, so the next test cannot also fire.
    if (collapsed_file_picture(picture)) picture = pictures_of(kind).collapsed;
    if (expanded_file_picture(picture)) picture = pictures_of(kind).expanded;
    return {kind, picture};
}

// Missing files are skipped; the first existing out-of-date file decides at once, without looking
// further.
std::uint16_t FilesNodeKind(const ProjectRecord& project) {
    bool changed = false;
    for (const ProjectFile& f : project.Files) {
        if (!f.Exists) continue;
        if (f.OutOfDate) return NodeFilesOutOfDate;
        changed = changed || f.Changed;
    }
    return changed ? NodeFilesChanged : NodeFiles;
}

std::optional<NodeState> FilesNodeState(const ProjectRecord& project, NodeState current) {
    // A project without files always gives the plain Files state with the collapsed picture, even
    // when the node already has it.
    if (project.Files.empty()) return NodeState{NodeFiles, CDIRMAP};
    std::uint16_t kind = FilesNodeKind(project);
    bool files_kind = current.kind == NodeFiles || current.kind == NodeFilesOutOfDate || current.kind == NodeFilesChanged;
    // Nothing to do when the node is not a Files node or already has the right kind.
    if (!files_kind || current.kind == kind) return std::nullopt;
    // Any picture other than the three collapsed folder pictures is taken as expanded.
    bool collapsed = current.picture == CDIRMAP || current.picture == CCDIRMAP || current.picture == MCDIRMAP;
    return NodeState{kind, collapsed ? pictures_of(kind).collapsed : pictures_of(kind).expanded};
}

}  // namespace vesk
