#pragma once
// The progress file's text for a SaveData, and back.
//
// Writing: one member per field in field order, four spaces per nesting level, `"key": value`,
// an empty list as [] on its member's line, line feeds, no line end after the final brace; an
// absent text is written as "" and an absent list as []. Equal records give byte-identical text,
// which the digest relies on.
//
// Reading accepts any JSON object: members are matched by key in any order and layout, unknown
// keys are ignored and a missing key keeps the field's value. A text that is not a JSON object, or
// a known member of the wrong type or outside 32 bits, is refused as a whole and the record is
// left untouched: a damaged file must never half-fill the live record.
#include <string>
#include <string_view>

#include "game/session/SaveData.h"

namespace game {

std::string WriteSaveDataJson(const SaveData& data);
// True when `into` was filled; otherwise `error` (if given) says why.
bool ReadSaveDataJson(std::string_view text, SaveData& into, std::string* error = nullptr);

}  // namespace game
