// The texts of the error report and the prompt: an ordered list of (id, text) entries closed by id
// FFFFh, searched from the first entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "errors/ErrorCode.h"

namespace MessageCatalog {

using MessageId = std::uint16_t;

inline constexpr MessageId endOfCatalog = 0xFFFF;
// Ordinary error n is entry 1000h + n.
inline constexpr MessageId ordinaryBase = 0x1000;
inline constexpr MessageId unprintableError = 0x10FF;

// Phrases of the report and the prompt.
inline constexpr MessageId phraseIn = 0x8008;
inline constexpr MessageId phraseModule = 0x800B;
inline constexpr MessageId phraseAtAddress = 0x800C;
inline constexpr MessageId phraseHitAnyKey = 0x8007;
// Written ahead of the text of an earliest start-up error.
inline constexpr MessageId runTimeErrorPrefix = 0x9AFF;

// The text of the first entry with this id, or nothing.
std::optional<std::string_view> lookup(MessageId id);

// The report text of an error code: for an ordinary error its entry 1000h + number, for any other
// class the entry of the code itself; "Unprintable error" when there is none.
std::string_view errorText(ErrorCode code);

}  // namespace MessageCatalog
