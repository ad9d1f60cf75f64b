/*
 * Registers the bundled font files once, keeping the family name each reports, or a fixed name
 * when registration fails, and builds scoreboard fonts from those names. font() divides the
 * requested size by the device's DPI over 72, so a size in drawing units spans the same number of
 * device pixels on any device.
 */
#include "Templates/Fonts.h"

#include <QFontDatabase>
#include <QImage>
#include <QStringList>

#include <mutex>

// Q_INIT_RESOURCE must be expanded at global scope: the core library is static, so its
// resources are only linked in when something calls this.
static void initTemplateResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace Fonts {
namespace {

struct Families {
    QString heros = QStringLiteral("TeX Gyre Heros");
    QString condensed = QStringLiteral("TeX Gyre Heros Cn");
};

std::once_flag registerOnce;
Families registeredFamilies;

QString firstFamily(const QString& resource, const QString& fallback)
{
    const int id = QFontDatabase::addApplicationFont(resource);
    if (id < 0)
        return fallback;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? fallback : families.first();
}

const Families& families()
{
    ensureRegistered();
    return registeredFamilies;
}

} // namespace

void ensureRegistered()
{
    std::call_once(registerOnce, [] {
        initTemplateResources();
        Families found;
        found.heros = firstFamily(QStringLiteral(":/fonts/texgyreheros-regular.otf"), found.heros);
        // Its reported family name is not kept; bold fonts ask for the regular family at bold
        // weight.
        firstFamily(QStringLiteral(":/fonts/texgyreheros-bold.otf"), found.heros);
        found.condensed = firstFamily(QStringLiteral(":/fonts/texgyreheroscn-bold.otf"), found.condensed);
        // Assigned only inside call_once, so once ensureRegistered has returned on any thread, the
        // finished names are what families() hands out.
        registeredFamilies = found;
    });
}

const QPaintDevice* referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 2835 dots per metre is 72 dots per inch: one point per pixel.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

QFont font(Face face, qreal size, const QPaintDevice* device)
{
    const Families& names = families();
    QFont result(face == Face::impact ? names.condensed : names.heros);
    result.setWeight(face == Face::helvetica ? QFont::Normal : QFont::Bold);
    const int dpi = (device ? device : referenceDevice())->logicalDpiY();
    // E.g. size 12 on a 144-dpi image gives 6 points, which at 144 dpi is 12 pixels; a zero or
    // negative DPI counts as 72.
    result.setPointSizeF(size * 72.0 / (dpi > 0 ? dpi : 72));
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

} // namespace Fonts
