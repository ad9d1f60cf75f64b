#pragma once

#include "Platform/RawEnum.h"

#include <array>
#include <utility>

// The languages of the interface texts. Declared below the model so that the text table
// can be keyed by it; the model keeps the language in its state and codes it by raw value.
enum class Language { en, fr, es, it, de, sv, pt };

template <> struct RawEnumTable<Language> {
    static constexpr std::array<std::pair<Language, const char*>, 7> cases { {
        { Language::en, "en" },
        { Language::fr, "fr" },
        { Language::es, "es" },
        { Language::it, "it" },
        { Language::de, "de" },
        { Language::sv, "sv" },
        { Language::pt, "pt" },
    } };
};
