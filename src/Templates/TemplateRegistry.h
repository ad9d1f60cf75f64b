#pragma once

#include "Models/Types.h"
#include "Templates/ScoreboardTemplate.h"

#include <memory>
#include <vector>

// The one instance of each of the thirty templates, in TemplateID order. Built once on
// first use (thread-safe) and never changed, so any thread may read it.
namespace TemplateRegistry {

const std::vector<std::shared_ptr<const ScoreboardTemplate>>& all();

// The template whose id is `id`; null when none has it. The instance lives as long as the
// program.
const ScoreboardTemplate* templateFor(TemplateID id);

} // namespace TemplateRegistry
