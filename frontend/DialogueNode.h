#pragma once
// One step of a branching conversation: the character's line and the answers that lead on from it.
// Nodes are definition assets and name the nodes that follow them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/definition_assets.h"
#include "engine/io/json_util.h"

struct DialogueNode;

struct DialogueOption {
    std::string text;                              // shown on the answer's button
    engine::DefinitionRef<DialogueNode> nextNode;  // none ends the conversation
    bool leadsToExit = false;                      // ends it even when a next node is named

    static const engine::FieldTable<DialogueOption>& fieldTable();
};

struct DialogueNode {
    static constexpr std::string_view kAssetKind = "dialogue";

    std::string npcMessage;
    std::vector<DialogueOption> options;

    static const engine::FieldTable<DialogueNode>& fieldTable();
};
