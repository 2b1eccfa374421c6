/*
 * Ties field names to the members of the two dialogue structs. The node's table takes in the
 * option's table to describe the entries of its list. Both are static locals, built on the first
 * call and shared by later ones.
 */
#include "frontend/DialogueNode.h"

#include "engine/io/asset_codecs.h"

const engine::FieldTable<DialogueOption>& DialogueOption::fieldTable() {
    using O = DialogueOption;
    static const auto table = engine::FieldTable<O>()
                                  .field("text", &O::text)
                                  .field("nextNode", &O::nextNode)
                                  .field("leadsToExit", &O::leadsToExit);
    return table;
}

const engine::FieldTable<DialogueNode>& DialogueNode::fieldTable() {
    using N = DialogueNode;
    static const auto table = engine::FieldTable<N>()
                                  .field("npcMessage", &N::npcMessage)
                                  .field("options", &N::options, DialogueOption::fieldTable());
    return table;
}
