/*
 * Holds one shared, immutable instance of every scoreboard template and looks them up by id. all()
 * builds the list on its first call, and templateFor scans that list. The pointers that
 * templateFor returns point into the same static list, so they stay valid until the program exits.
 * Adding a template means including its header here and adding one make_shared entry to the list.
 */
#include "Templates/TemplateRegistry.h"

#include "Templates/Badminton/BadmintonGymTemplate.h"
#include "Templates/Badminton/BadmintonMinimalTemplate.h"
#include "Templates/Badminton/BadmintonNeonTemplate.h"
#include "Templates/Badminton/BadmintonSmashTemplate.h"
#include "Templates/BroadcastTemplate.h"
#include "Templates/ClassicTemplate.h"
#include "Templates/DarkTemplate.h"
#include "Templates/GradientTemplate.h"
#include "Templates/MinimalTemplate.h"
#include "Templates/NightSessionTemplate.h"
#include "Templates/Pickleball/PickleballClassicTemplate.h"
#include "Templates/Pickleball/PickleballMinimalTemplate.h"
#include "Templates/Pickleball/PickleballNeonTemplate.h"
#include "Templates/Pickleball/PickleballRetroTemplate.h"
#include "Templates/RetroTemplate.h"
#include "Templates/Squash/SquashCourtTemplate.h"
#include "Templates/Squash/SquashDarkTemplate.h"
#include "Templates/Squash/SquashMinimalTemplate.h"
#include "Templates/Squash/SquashNeonTemplate.h"
#include "Templates/StackedTemplate.h"
#include "Templates/TableTennis/TTClassicTemplate.h"
#include "Templates/TableTennis/TTMinimalTemplate.h"
#include "Templates/TableTennis/TTNeonTemplate.h"
#include "Templates/TableTennis/TTRetroTemplate.h"
#include "Templates/TerravineTemplate.h"
#include "Templates/Volleyball/VolleyArenaTemplate.h"
#include "Templates/Volleyball/VolleyCourtTemplate.h"
#include "Templates/Volleyball/VolleyMinimalTemplate.h"
#include "Templates/Volleyball/VolleyNeonTemplate.h"
#include "Templates/WimbledonTemplate.h"

namespace TemplateRegistry {

// Returns a reference to a function-local static. C++ guarantees that its initialisation runs
// exactly once, even when the first calls come from several threads at the same time.
const std::vector<std::shared_ptr<const ScoreboardTemplate>>& all()
{
    // There are thirty entries, and their order is the order of all(). The tennis-style templates
    // come first, followed by groups of four for volleyball, badminton, table tennis, squash and
    // pickleball. The elements are const, so callers can only use const members such as draw and
    // canvasSize.
    static const std::vector<std::shared_ptr<const ScoreboardTemplate>> templates {
        std::make_shared<ClassicTemplate>(),
        std::make_shared<DarkTemplate>(),
        std::make_shared<BroadcastTemplate>(),
        std::make_shared<MinimalTemplate>(),
        std::make_shared<GradientTemplate>(),
        std::make_shared<RetroTemplate>(),
        std::make_shared<StackedTemplate>(),
        std::make_shared<TerravineTemplate>(),
        std::make_shared<WimbledonTemplate>(),
        std::make_shared<NightSessionTemplate>(),
        std::make_shared<VolleyArenaTemplate>(),
        std::make_shared<VolleyCourtTemplate>(),
        std::make_shared<VolleyNeonTemplate>(),
        std::make_shared<VolleyMinimalTemplate>(),
        std::make_shared<BadmintonSmashTemplate>(),
        std::make_shared<BadmintonGymTemplate>(),
        std::make_shared<BadmintonNeonTemplate>(),
        std::make_shared<BadmintonMinimalTemplate>(),
        std::make_shared<TTClassicTemplate>(),
        std::make_shared<TTNeonTemplate>(),
        std::make_shared<TTRetroTemplate>(),
        std::make_shared<TTMinimalTemplate>(),
        std::make_shared<SquashCourtTemplate>(),
        std::make_shared<SquashDarkTemplate>(),
        std::make_shared<SquashNeonTemplate>(),
        std::make_shared<SquashMinimalTemplate>(),
        std::make_shared<PickleballClassicTemplate>(),
        std::make_shared<PickleballNeonTemplate>(),
        std::make_shared<PickleballMinimalTemplate>(),
        std::make_shared<PickleballRetroTemplate>(),
    };
    return templates;
}

// Runs a linear search over the thirty entries and returns the first one whose id() matches, so if
// two entries had the same id, the later one could never be found. The pointer is not owning, and
// callers must not delete it.
const ScoreboardTemplate* templateFor(TemplateID id)
{
    for (const auto& entry : all())
        if (entry->id() == id)
            return entry.get();
    // Returns null for an id that no registered template reports, and callers must check for it.
    return nullptr;
}

} // namespace TemplateRegistry
