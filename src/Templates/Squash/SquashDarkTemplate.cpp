#include "Templates/Squash/SquashDarkTemplate.h"

namespace {

RowTemplateStyle makeStyle()
{
    return pointCountStyle(RowColors { rgba(0.15, 0.15, 0.15, 1), rgba(1, 1, 1, 1), rgba(0.12, 0.12, 0.12, 1),
                               rgba(0.83, 0.68, 0.21, 1), rgba(0, 0, 0, 1) },
        RowColors { rgba(0.11, 0.11, 0.11, 1), rgba(1, 1, 1, 1), rgba(0.12, 0.12, 0.12, 1), rgba(0.83, 0.68, 0.21, 1),
            rgba(0, 0, 0, 1) },
        rgba(1, 1, 1, 0.1));
}

} // namespace

// Its own name is "Dark"; the screens show its identity's, "Dark Pro".
SquashDarkTemplate::SquashDarkTemplate()
    : RowTemplate(TemplateID::squashDark, QStringLiteral("Dark"), makeStyle())
{
}
