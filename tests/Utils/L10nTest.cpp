/*
 * Checks the built-in localisation table and its look-up across every Language and every L10nKey.
 * The checks cover coverage and typography, placeholders that agree with English, exact texts for
 * chosen keys, fixed parts that translations must keep, and Linux wording. They also cover the
 * fallback from a language to English and then to "[caseName]", the one-placeholder format, and
 * the first look-up made from many threads. allKeys lists every key by index, and where labels
 * each failure with language and key.
 */
#include "Utils/L10n.h"

#include <gtest/gtest.h>

#include <QKeySequence>
#include <QStringList>

#include <thread>
#include <vector>

namespace {

// Relies on the L10nKey values running without gaps from 0 to kKeyCount - 1, so casting each index
// names every key exactly once.
std::vector<L10nKey> allKeys()
{
    std::vector<L10nKey> keys;
    for (std::size_t i = 0; i < L10n::kKeyCount; ++i)
        keys.push_back(static_cast<L10nKey>(i));
    return keys;
}

// Joins the language's raw value and the key's case name with a dot, which gives each failure
// message a label.
std::string where(Language language, L10nKey key)
{
    return (rawValue(language) + QLatin1Char('.') + L10n::caseName(key)).toStdString();
}

// Goes through the public look-up, so it is subject to the English and case-name fallbacks.
QString text(Language language, L10nKey key)
{
    return L10n::t(language, key);
}

// Compared as UTF-8 so that a failure prints readable text.
std::string u8(const QString& s)
{
    return s.toStdString();
}

TEST(L10n, EveryLanguageHasATextForEveryKey)
{
    // The stored cells are read directly because lookup would hide a null cell behind the English
    // fallback. A missing translation is therefore caught here and would not pass unseen.
    const auto& table = L10n::detail::builtInTable();
    for (Language language : allCases<Language>()) {
        for (L10nKey key : allKeys()) {
            const QString& stored = table[static_cast<std::size_t>(language)][static_cast<std::size_t>(key)];
            ASSERT_FALSE(stored.isNull()) << where(language, key);
            // The look-up gives the language's own text, never a fallback.
            EXPECT_EQ(u8(text(language, key)), u8(stored)) << where(language, key);
            EXPECT_FALSE(stored.isEmpty()) << where(language, key);
            EXPECT_EQ(u8(stored), u8(stored.trimmed())) << where(language, key) << ": leading or trailing blank";
            // Three full stops are not allowed; texts use the single ellipsis character instead,
            // as in "Choose logo…".
            EXPECT_FALSE(stored.contains(QLatin1String("..."))) << where(language, key) << ": use the ellipsis";
            EXPECT_FALSE(stored.contains(QLatin1String("  "))) << where(language, key) << ": double blank";
            // A no-break space is not allowed either, so a text's spacing holds only plain blanks.
            EXPECT_FALSE(stored.contains(QChar(0x00A0))) << where(language, key) << ": no-break space";
        }
    }
}

TEST(L10n, PlaceholdersMatchEnglishAndNoOtherPercentSign)
{
    // %d takes a number and %@ takes a text; these two are the only placeholders the texts may
    // use.
    const QLatin1String number("%d"), textArg("%@");
    for (L10nKey key : allKeys()) {
        const QString english = text(Language::en, key);
        for (Language language : allCases<Language>()) {
            const QString translated = text(language, key);
            EXPECT_EQ(translated.count(number), english.count(number)) << where(language, key);
            EXPECT_EQ(translated.count(textArg), english.count(textArg)) << where(language, key);
            // Every percent sign must begin one of the two placeholders. For example, "50% %d"
            // holds two percent signs but only one placeholder and so fails.
            EXPECT_EQ(translated.count(QLatin1Char('%')), translated.count(number) + translated.count(textArg))
                << where(language, key) << ": stray percent sign";
        }
    }
    // Exactly the six format keys carry a placeholder, one each.
    QStringList formatKeys;
    // Key names whose English text holds any percent sign are collected in key order. The joined
    // list must equal the six names exactly, so giving another key a placeholder fails here.
    for (L10nKey key : allKeys())
        if (text(Language::en, key).contains(QLatin1Char('%')))
            formatKeys << L10n::caseName(key);
    EXPECT_EQ(u8(formatKeys.join(QLatin1Char(' '))),
        "templatesCount containerNotSupported markersSection couldNotReadFile stepUp stepDown");
    // Each format key holds exactly one placeholder of its own kind: a number for the two counts,
    // a text for the other four.
    EXPECT_EQ(text(Language::en, L10nKey::templatesCount).count(number), 1);
    EXPECT_EQ(text(Language::en, L10nKey::markersSection).count(number), 1);
    EXPECT_EQ(text(Language::en, L10nKey::couldNotReadFile).count(textArg), 1);
    EXPECT_EQ(text(Language::en, L10nKey::containerNotSupported).count(textArg), 1);
    EXPECT_EQ(text(Language::en, L10nKey::stepUp).count(textArg), 1);
    EXPECT_EQ(text(Language::en, L10nKey::stepDown).count(textArg), 1);
}

struct KeyText {
    L10nKey key;
    const char* text;
};

TEST(L10n, EnglishTexts)
{
    const KeyText cases[] = {
        { L10nKey::continueBtn, "Continue" },
        { L10nKey::optional_, "Optional" },
        { L10nKey::resetTooltip, "Start over" },
        { L10nKey::resetDialogTitle, "Start over?" },
        { L10nKey::resetConfirm, "Start over" },
        { L10nKey::chooseSportSubtitle, "Select the sport you're recording." },
        { L10nKey::templatesCount, "%d templates" },
        { L10nKey::flag, "Flag (e.g. FR, US)" },
        { L10nKey::egPirel, "e.g. Pirel" },
        { L10nKey::logoOptional, "Club / Tournament Logo (optional)" },
        { L10nKey::chooseLogo, "Choose logo…" },
        { L10nKey::changeLogo, "Change…" },
        { L10nKey::setLabel, "Set" },
        { L10nKey::addMarkerTooltip, "Add marker at current time (M)" },
        { L10nKey::markersSection, "Markers (%d)" },
        { L10nKey::noMarkers, "No markers. Press M to add one at the current time." },
        { L10nKey::couldNotReadFile, "Could not read file: %@" },
        { L10nKey::recordingsJoined,
            "Its timestamps start again partway through: it holds recordings joined end to end. Import each recording "
            "on its own." },
        { L10nKey::fileStartUnreadable, "The start of the file cannot be read: it may be damaged." },
        { L10nKey::markerLabel, "Label" },
        { L10nKey::exportVideo, "Export Video" },
        { L10nKey::exportVideoTitle, "Export Video" },
        { L10nKey::noMarkersWarning, "No markers — the scoreboard will be static." },
        { L10nKey::markers, "Markers" },
        { L10nKey::exporting, "Exporting…" },
        { L10nKey::showInFinder, "Show in Folder" },
        { L10nKey::helpTitle, "Tallyvantage Help" },
        { L10nKey::helpStep0, "Step 1 — Choose a Sport" },
        { L10nKey::helpStep4, "Step 5 — Editor" },
        { L10nKey::helpStep4Detail,
            "Press M to add a marker at the current time. Set the score for each marker. Drag the scoreboard to "
            "reposition it. Press Ctrl+Shift+E to export." },
        { L10nKey::helpCSVDetail,
            "Import markers from a CSV file. Each row defines a score at a specific time.\n\n"
            "Format: startTime, label, servingTeam, game_team1, game_team2, set1_t1, set1_t2, …" },
        { L10nKey::helpTipsDetail,
            "• M — Add marker at current time\n"
            "• Space — Play / Pause\n"
            "• ← → — Jump back / forward 5 seconds\n"
            "• Ctrl+Shift+E — Export video\n"
            "• Drag the scoreboard to reposition it" },
        { L10nKey::downloadSampleCSV, "Download Sample CSV" },
    };
    // A failure is labelled with the key's case name.
    for (const auto& c : cases)
        EXPECT_EQ(u8(text(Language::en, c.key)), c.text) << L10n::caseName(c.key).toStdString();
}

// One row gives a key's expected text in six languages, one column each; English is checked on its
// own in EnglishTexts.
struct FixedRow {
    L10nKey key;
    const char* fr;
    const char* es;
    const char* it;
    const char* de;
    const char* sv;
    const char* pt;
};

TEST(L10n, FixedTranslations)
{
    const FixedRow rows[] = {
        { L10nKey::continueBtn, "Continuer", "Continuar", "Continua", "Weiter", "Fortsätt", "Continuar" },
        { L10nKey::resetDialogTitle, "Recommencer depuis le début ?", "¿Empezar de nuevo?", "Ricominciare dall'inizio?",
            "Von vorne beginnen?", "Börja om från början?", "Recomeçar do início?" },
        { L10nKey::templatesCount, "%d templates", "%d plantillas", "%d template", "%d Vorlagen", "%d mallar",
            "%d modelos" },
        { L10nKey::egHalvecki, "ex. Halvecki", "ej. Halvecki", "es. Halvecki", "z.B. Halvecki", "t.ex. Halvecki",
            "ex. Halvecki" },
        { L10nKey::markersSection, "Marqueurs (%d)", "Marcadores (%d)", "Marker (%d)", "Marker (%d)", "Markörer (%d)",
            "Marcadores (%d)" },
        { L10nKey::couldNotReadFile, "Impossible de lire le fichier : %@", "No se pudo leer el archivo: %@",
            "Impossibile leggere il file: %@", "Datei konnte nicht gelesen werden: %@", "Kunde inte läsa filen: %@",
            "Não foi possível ler o ficheiro: %@" },
        { L10nKey::helpTitle, "Aide Tallyvantage", "Ayuda de Tallyvantage", "Guida di Tallyvantage",
            "Tallyvantage Hilfe", "Tallyvantage Hjälp", "Ajuda do Tallyvantage" },
        { L10nKey::showInFinder, "Afficher dans le dossier", "Mostrar en la carpeta", "Mostra nella cartella",
            "Im Ordner anzeigen", "Visa i mapp", "Mostrar na pasta" },
    };
    for (const auto& row : rows) {
        // Each column is paired with its language, so a single loop can check all six.
        const std::pair<Language, const char*> cells[] = { { Language::fr, row.fr }, { Language::es, row.es },
            { Language::it, row.it }, { Language::de, row.de }, { Language::sv, row.sv }, { Language::pt, row.pt } };
        for (const auto& [language, expected] : cells)
            EXPECT_EQ(u8(text(language, row.key)), expected) << where(language, row.key);
    }
    // Texts named elsewhere for French and German.
    EXPECT_EQ(u8(text(Language::fr, L10nKey::resetTooltip)), "Recommencer depuis le début");
    EXPECT_EQ(u8(text(Language::fr, L10nKey::resetConfirm)), "Recommencer");
    EXPECT_EQ(u8(text(Language::fr, L10nKey::helpStep0)), "Étape 1 — Choisir un sport");
    EXPECT_EQ(u8(text(Language::de, L10nKey::helpStep0)), "Schritt 1 — Sport wählen");
}

TEST(L10n, TranslationsKeepTheirFixedParts)
{
    // An em dash with a blank on each side; it separates the parts of step titles and tip lines.
    const QString emDash = QString::fromUtf8(" — ");
    const std::string columns = "startTime, label, servingTeam, game_team1, game_team2, set1_t1, set1_t2, …";
    // csvLead and spaceBar are indexed by static_cast<int>(language), so their entries must sit at
    // the positions of the Language values, in the order en, fr, es, it, de, sv, pt.
    const std::pair<Language, const char*> csvLead[] = { { Language::en, "Format: " }, { Language::fr, "Format : " },
        { Language::es, "Formato: " }, { Language::it, "Formato: " }, { Language::de, "Format: " },
        { Language::sv, "Format: " }, { Language::pt, "Formato: " } };
    const std::pair<Language, const char*> spaceBar[] = { { Language::en, "Space" }, { Language::fr, "Espace" },
        { Language::es, "Espacio" }, { Language::it, "Spazio" }, { Language::de, "Leertaste" },
        { Language::sv, "Mellanslag" }, { Language::pt, "Espaço" } };

    for (Language language : allCases<Language>()) {
        const std::string lang = rawValue(language).toStdString();
        for (L10nKey key : allKeys()) {
            const QString s = text(language, key);
            // An em dash always stands between blanks.
            for (qsizetype at = s.indexOf(QChar(0x2014)); at >= 0; at = s.indexOf(QChar(0x2014), at + 1))
                EXPECT_EQ(u8(s.mid(at - 1, 3)), u8(emDash)) << where(language, key);
        }
        // Step titles keep their numbers 1 to 5.
        const L10nKey steps[]
            = { L10nKey::helpStep0, L10nKey::helpStep1, L10nKey::helpStep2, L10nKey::helpStep3, L10nKey::helpStep4 };
        // helpStep0 to helpStep4 must show "1 — " through "5 — ", so an index and its step number
        // differ by one.
        for (int i = 0; i < 5; ++i) {
            const QString title = text(language, steps[i]);
            EXPECT_TRUE(title.contains(QString::number(i + 1) + emDash)) << where(language, steps[i]);
        }
        // Two paragraphs; the second keeps the column names behind the localised lead.
        const QStringList paragraphs = text(language, L10nKey::helpCSVDetail).split(QLatin1String("\n\n"));
        ASSERT_EQ(paragraphs.size(), 2) << lang;
        EXPECT_FALSE(paragraphs[0].contains(QLatin1Char('\n'))) << lang;
        EXPECT_EQ(u8(paragraphs[1]), csvLead[static_cast<int>(language)].second + columns) << lang;
        // Five bullet lines, same symbols, only words translated.
        const QStringList tips = text(language, L10nKey::helpTipsDetail).split(QLatin1Char('\n'));
        ASSERT_EQ(tips.size(), 5) << lang;
        for (const QString& line : tips)
            EXPECT_TRUE(line.startsWith(QString::fromUtf8("• "))) << lang << ": " << line.toStdString();
        EXPECT_TRUE(tips[0].startsWith(QString::fromUtf8("• M — "))) << lang;
        EXPECT_TRUE(tips[1].startsWith(
            QString::fromUtf8("• ") + QString::fromUtf8(spaceBar[static_cast<int>(language)].second) + emDash))
            << lang;
        EXPECT_TRUE(tips[2].startsWith(QString::fromUtf8("• ← → — "))) << lang;
        EXPECT_TRUE(tips[3].startsWith(QString::fromUtf8("• Ctrl+Shift+E — "))) << lang;
        EXPECT_FALSE(tips[4].contains(emDash)) << lang;
        // The product's name and the example surnames stay.
        EXPECT_TRUE(text(language, L10nKey::helpTitle).contains(QLatin1String("Tallyvantage"))) << lang;
        EXPECT_TRUE(text(language, L10nKey::helpIntro).contains(QLatin1String("Tallyvantage"))) << lang;
        const std::pair<L10nKey, const char*> surnames[] = { { L10nKey::egHalvecki, " Halvecki" },
            { L10nKey::egVordun, " Vordun" }, { L10nKey::egTemaroz, " Temaroz" }, { L10nKey::egPirel, " Pirel" } };
        // The language's "e.g." prefix is found by chopping " Halvecki" off that key's text. All
        // four example keys must then equal that prefix plus their own surname, so they share one
        // prefix in each language.
        const QString eg = text(language, L10nKey::egHalvecki).chopped(int(qstrlen(" Halvecki")));
        for (const auto& [key, surname] : surnames)
            EXPECT_EQ(u8(text(language, key)), u8(eg) + surname) << where(language, key);
        // The sidebar's and the export sheet's "Export Video" are one text in every language.
        EXPECT_EQ(u8(text(language, L10nKey::exportVideo)), u8(text(language, L10nKey::exportVideoTitle))) << lang;
    }
}

// The help and the empty marker list's hint name the editor's keys for what they do: M adds
// a marker (there is no "+" key), the arrows jump 5 seconds.
TEST(L10n, HelpKeyLinesSayWhatTheEditorKeysDo)
{
    // Each row holds the exact tip lines for the marker key and the arrow keys, the required start
    // of helpStep4Detail, and the full empty-list hint for one language.
    const struct {
        Language language;
        const char* markerTip;
        const char* arrowsTip;
        const char* pressM;
        const char* noMarkers;
    } rows[] = {
        { Language::en, "• M — Add marker at current time", "• ← → — Jump back / forward 5 seconds",
            "Press M to add a marker", "No markers. Press M to add one at the current time." },
        { Language::fr, "• M — Ajouter un marqueur à l'instant actuel", "• ← → — Reculer / avancer de 5 secondes",
            "Appuyez sur M pour ajouter un marqueur",
            "Aucun marqueur. Appuyez sur M pour en ajouter un à l'instant actuel." },
        { Language::es, "• M — Añadir marcador en el instante actual", "• ← → — Retroceder / avanzar 5 segundos",
            "Pulsa M para añadir un marcador", "No hay marcadores. Pulsa M para añadir uno en el instante actual." },
        { Language::it, "• M — Aggiungi un marker all'istante corrente", "• ← → — Vai indietro / avanti di 5 secondi",
            "Premi M per aggiungere un marker", "Nessun marker. Premi M per aggiungerne uno all'istante corrente." },
        { Language::de, "• M — Marker an der aktuellen Zeit hinzufügen", "• ← → — 5 Sekunden zurück- / vorspringen",
            "Drücke M, um an der aktuellen Zeit einen Marker hinzuzufügen",
            "Keine Marker. Drücke M, um einen an der aktuellen Zeit hinzuzufügen." },
        { Language::sv, "• M — Lägg till markör vid aktuell tid", "• ← → — Hoppa 5 sekunder bakåt / framåt",
            "Tryck på M för att lägga till en markör",
            "Inga markörer. Tryck på M för att lägga till en vid aktuell tid." },
        { Language::pt, "• M — Adicionar marcador no instante atual", "• ← → — Recuar / avançar 5 segundos",
            "Prima M para adicionar um marcador", "Sem marcadores. Prima M para adicionar um no instante atual." },
    };
    for (const auto& row : rows) {
        const std::string lang = rawValue(row.language).toStdString();
        const QStringList tips = text(row.language, L10nKey::helpTipsDetail).split(QLatin1Char('\n'));
        ASSERT_EQ(tips.size(), 5) << lang;
        EXPECT_EQ(u8(tips[0]), row.markerTip) << lang;
        EXPECT_EQ(u8(tips[2]), row.arrowsTip) << lang;
        // Only the start of helpStep4Detail is fixed; the rest of the step text may vary.
        const QString step = text(row.language, L10nKey::helpStep4Detail);
        EXPECT_TRUE(step.startsWith(QString::fromUtf8(row.pressM))) << lang << ": " << u8(step);
        const QString hint = text(row.language, L10nKey::noMarkers);
        EXPECT_EQ(u8(hint), row.noMarkers) << lang;
        // No "+" but the export shortcut's.
        for (QString keys : { step, tips.join(QLatin1Char('\n')), hint })
            EXPECT_FALSE(keys.remove(QLatin1String("Ctrl+Shift+E")).contains(QLatin1Char('+'))) << lang;
    }
}

// Shortcuts read as the menus show them on Linux, and the file manager is no Finder.
TEST(L10n, ShortcutsAndFileManagerInLinuxWording)
{
    // The checks below expect the exact string that Qt gives as native text for this key
    // combination on the test platform.
    const QString exportShortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E).toString(QKeySequence::NativeText);
    ASSERT_EQ(exportShortcut, QStringLiteral("Ctrl+Shift+E"));
    for (Language language : allCases<Language>()) {
        for (L10nKey key : allKeys()) {
            const QString t = text(language, key);
            // None of these symbols, nor the listed word, may appear in any text of any language.
            for (const char* mac : { "⌘", "⇧", "⌥", "⌃", "Finder" })
                EXPECT_FALSE(t.contains(QString::fromUtf8(mac))) << where(language, key);
        }
        // The two texts that name the export shortcut must show it in the platform's own form.
        for (L10nKey key : { L10nKey::helpStep4Detail, L10nKey::helpTipsDetail })
            EXPECT_TRUE(text(language, key).contains(exportShortcut)) << where(language, key);
    }
}

// In French, each "?" and ":" must follow a blank, as in "Format : ". In Spanish, there must be as
// many "¿" as "?", so every question opens with its inverted mark.
TEST(L10n, FrenchAndSpanishPunctuation)
{
    for (L10nKey key : allKeys()) {
        const QString fr = text(Language::fr, key);
        for (qsizetype i = 0; i < fr.size(); ++i)
            if (fr[i] == QLatin1Char('?') || fr[i] == QLatin1Char(':')) {
                // The i > 0 test keeps a text that begins with the mark from reading before its
                // first character; such a text fails.
                EXPECT_TRUE(i > 0 && fr[i - 1] == QLatin1Char(' ')) << where(Language::fr, key);
            }
        const QString es = text(Language::es, key);
        EXPECT_EQ(es.count(QLatin1Char('?')), es.count(QChar(0x00BF))) << where(Language::es, key);
    }
}

TEST(L10n, CaseNames)
{
    EXPECT_EQ(u8(L10n::caseName(L10nKey::continueBtn)), "continueBtn");
    EXPECT_EQ(u8(L10n::caseName(L10nKey::optional_)), "optional_");
    EXPECT_EQ(u8(L10n::caseName(L10nKey::importMarkersCSVTooltip)), "importMarkersCSVTooltip");
    EXPECT_EQ(u8(L10n::caseName(L10nKey::downloadSampleCSV)), "downloadSampleCSV");
    // The count is pinned, so adding or removing a key also means changing this number, the case
    // names and every language's texts.
    EXPECT_EQ(L10n::kKeyCount, 127u);
}

TEST(L10n, MissingTextFallsBackToEnglishThenToTheCaseName)
{
    // The table is copied, so clearing cells here leaves the built-in table that other look-ups
    // use unchanged.
    L10n::detail::Table table = L10n::detail::builtInTable();
    const auto at = [&](Language language, L10nKey key) -> QString& {
        return table[static_cast<std::size_t>(language)][static_cast<std::size_t>(key)];
    };
    // A null QString marks a missing text. French then falls back to English, while German keeps
    // its own text.
    at(Language::fr, L10nKey::helpTitle) = QString();
    EXPECT_EQ(u8(L10n::detail::lookup(table, Language::fr, L10nKey::helpTitle)), "Tallyvantage Help");
    EXPECT_EQ(u8(L10n::detail::lookup(table, Language::de, L10nKey::helpTitle)), "Tallyvantage Hilfe");

    // With English cleared as well, the look-up gives the case name in brackets. German still has
    // its own text and is unaffected.
    at(Language::en, L10nKey::helpTitle) = QString();
    EXPECT_EQ(u8(L10n::detail::lookup(table, Language::fr, L10nKey::helpTitle)), "[helpTitle]");
    EXPECT_EQ(u8(L10n::detail::lookup(table, Language::en, L10nKey::helpTitle)), "[helpTitle]");
    EXPECT_EQ(u8(L10n::detail::lookup(table, Language::de, L10nKey::helpTitle)), "Tallyvantage Hilfe");

    // An empty table: every key shows its case name.
    const L10n::detail::Table empty {};
    EXPECT_EQ(u8(L10n::detail::lookup(empty, Language::sv, L10nKey::continueBtn)), "[continueBtn]");
    EXPECT_EQ(u8(L10n::detail::lookup(empty, Language::en, L10nKey::optional_)), "[optional_]");

    // A language value outside the enumeration reads the English text.
    EXPECT_EQ(u8(L10n::detail::lookup(L10n::detail::builtInTable(), static_cast<Language>(42), L10nKey::back)), "Back");
}

TEST(L10n, FormatFillsTheOnePlaceholderVerbatim)
{
    // format fills the first placeholder of the argument's kind: a number fills %d, and a text
    // fills %@.
    EXPECT_EQ(u8(L10n::format(text(Language::de, L10nKey::templatesCount), 4)), "4 Vorlagen");
    EXPECT_EQ(u8(L10n::format(text(Language::fr, L10nKey::markersSection), 0)), "Marqueurs (0)");
    EXPECT_EQ(u8(L10n::format(text(Language::en, L10nKey::markersSection), qsizetype(12))), "Markers (12)");
    EXPECT_EQ(u8(L10n::format(text(Language::en, L10nKey::markersSection), -3)), "Markers (-3)");
    // The most negative qint64 is printed in full, so no overflow shows when the number is turned
    // into text.
    EXPECT_EQ(u8(L10n::format(QStringLiteral("%d"), std::numeric_limits<qint64>::min())), "-9223372036854775808");
    EXPECT_EQ(u8(L10n::format(text(Language::fr, L10nKey::couldNotReadFile), QString::fromUtf8("Permission refusée"))),
        "Impossible de lire le fichier : Permission refusée");
    // A description holding format sequences is inserted as it stands.
    EXPECT_EQ(u8(L10n::format(text(Language::en, L10nKey::couldNotReadFile), QStringLiteral("100% %d %@ %s %n"))),
        "Could not read file: 100% %d %@ %s %n");
    // Only the placeholder of the argument's kind is filled; a text without one is unchanged.
    EXPECT_EQ(u8(L10n::format(QStringLiteral("%@ of %d"), 7)), "%@ of 7");
    EXPECT_EQ(u8(L10n::format(QStringLiteral("%d of %d"), 7)), "7 of %d");
    EXPECT_EQ(u8(L10n::format(text(Language::en, L10nKey::back), 3)), "Back");
    // A null text stays empty; having no placeholder is not an error.
    EXPECT_EQ(u8(L10n::format(QString(), QStringLiteral("x"))), "");
}

TEST(L10n, FirstLookUpFromManyThreads)
{
    // Each test runs in its own process, so this is the table's first use.
    std::vector<QString> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = L10n::t(Language::sv, L10nKey::continueBtn); });
    for (auto& thread : threads)
        thread.join();
    for (const QString& result : results)
        EXPECT_EQ(u8(result), "Fortsätt");
}

} // namespace
