// The pictures of the tree nodes: the fifty bitmaps of the shared image
// list in their order, the picture each node kind starts with, the pairs
// that expanding and collapsing switch between, and the state pictures of
// the file nodes and of the Files node.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ide/project/project.h"

namespace vesk {

enum TreeImage : int {
    ATOOLMAP, BUILDERMAP, CTOOLMAP, LTOOLMAP, CPROJMAP, OPROJMAP, NAMEMAP, CCDIRMAP, MCDIRMAP, CDIRMAP,
    ODIRMAP, CODIRMAP, MODIRMAP, DESCMAP, INCMAP, OBJPATH, SRCMAP, CLOCKMAP, DEPNMAP, NOFILEMAP,
    CFILEMAP, OFILEMAP, CCFILEMAP, COFILEMAP, MCFILEMAP, MOFILEMAP, OFOLDMAP, TESKMAP, DREMOMAP, DEFINEMAP,
    HASHMAP, PIRNMAP, NORVIKMAP, TOVANMAP, DEBUGMAP, DEBUG1MAP, CFOLDMAP, SBOOKMAP, ODBOOKMAP, CTBOXMAP,
    OTBOXMAP, OPTIONMAP, FUNCMAP, OFUNCMAP, FBOOKMAP, OFBOOKMAP, VBOOKMAP, OVBOOKMAP, VARMAP, GROUPMAP,
    TREE_BITMAPS
};

// The resource name of each bitmap, in list order.
extern const char* const TREE_IMAGE_NAMES[TREE_BITMAPS];

// The picture of a node kind: a bitmap, or for a document (kind 150) whose
// name ends in an association's extension TREE_BITMAPS + that
// association's place in `extensions` (the first that matches).
int NodeImage(std::uint16_t kind, const std::string& text, const std::vector<std::string>& extensions);

// What expanding or collapsing a node shows, and what an expand refreshes
// first.
enum class ExpandRefresh { none, file_node, file_images };
struct ExpandPictures {
    std::uint16_t kinds[2];
    TreeImage collapsed, expanded;
    ExpandRefresh refresh;
};
// None for a kind without a pair.
const ExpandPictures* ExpandRow(std::uint16_t kind);

struct NodeState {
    std::uint16_t kind;
    int picture;
    bool operator==(const NodeState&) const = default;
};

// A file node's kind and picture from the file's marks; an expanded node
// stays expanded, a collapsed one (or the missing-file picture) shows the
// collapsed picture of its new state, any other picture stays.
NodeState FileNodeState(const ProjectFile& file, int picture);

// The kind of the Files node: 113 while an existing file is out of date,
// else 159 while one is changed, else 112.
std::uint16_t FilesNodeKind(const ProjectRecord& project);
// The Files node brought up to date; none when it keeps its state.
std::optional<NodeState> FilesNodeState(const ProjectRecord& project, NodeState current);

}  // namespace vesk
