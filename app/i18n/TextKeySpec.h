#pragma once

#include <span>

namespace plovaxen {

enum class TextKind { Text, List };

// One key of the text files: its dotted path ("settings.network.title") and its kind.
struct TextKeySpec {
    const char* path;
    TextKind kind;
};

// Every key of the text table, texts and lists each in the order of their accessor indices.
// Generated from en.json with the table itself.
std::span<const TextKeySpec> textKeySpecs();

}  // namespace plovaxen
