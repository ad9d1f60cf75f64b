// What assistive tools can press: switch access, voice control and scripted tools operate a
// control through the first action of its accessible interface. On every screen, that
// action must do what a click does, and every checkable control must go on showing what
// the model says.

#include "AccessibleItems.h"
#include "EventLoop.h"
#include "Models/StateFixtures.h"
#include "ScopedHome.h"

#include "Export/Sheet/ExportSheetView.h"
#include "Help/HelpView.h"
#include "Models/AppState.h"
#include "Models/Persistence.h"
#include "Platform/MemorySettings.h"
#include "Platform/Player/FakePlayer.h"
#include "Platform/ScriptedDialogs.h"
#include "Platform/Settings.h"
#include "Preferences/PreferencesView.h"
#include "Sidebar/InitialScoreSection.h"
#include "Sidebar/MarkerRowList.h"
#include "Steps/Step2_MatchConfig/MatchConfigView.h"
#include "Steps/Step4_Editor/EditorView.h"
#include "Steps/StepContext.h"
#include "Steps/StepScreens.h"
#include "Utils/L10n.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>

namespace {

using StateFixtures::match;

// Settings that can be listed, so that what a press writes shows. The session is written on
// a worker: what is read here includes every save asked for before.
class ListedSettings final : public Settings {
public:
    QVariant value(const QString& key) const override
    {
        Persistence::flush();
        const std::lock_guard lock(m_mutex);
        return m_values.value(key);
    }
    void setValue(const QString& key, const QVariant& value) override
    {
        const std::lock_guard lock(m_mutex);
        m_values.insert(key, value);
    }
    void remove(const QString& key) override
    {
        const std::lock_guard lock(m_mutex);
        m_values.remove(key);
    }

    QString describe() const
    {
        Persistence::flush();
        const std::lock_guard lock(m_mutex);
        QStringList lines;
        for (auto it = m_values.begin(); it != m_values.end(); ++it)
            lines << it.key() + QLatin1Char('=') + it.value().toString();
        return lines.join(QLatin1Char('\n'));
    }

private:
    mutable std::mutex m_mutex;
    QMap<QString, QVariant> m_values;
};

QString describe(const AppState& s)
{
    QJsonObject o;
    o[QStringLiteral("step")] = s.step();
    o[QStringLiteral("language")] = rawValue(s.language());
    o[QStringLiteral("sport")] = rawValue(s.selectedSport());
    o[QStringLiteral("template")] = s.selectedTemplate() ? rawValue(*s.selectedTemplate()) : QString();
    o[QStringLiteral("match")] = s.matchConfig() ? Json::encode(*s.matchConfig()) : QJsonValue();
    o[QStringLiteral("video")] = s.videoURL() ? s.videoURL()->toString() : QString();
    o[QStringLiteral("videoSize")] = QJsonArray { s.videoDuration(), s.videoWidth(), s.videoHeight() };
    o[QStringLiteral("time")] = s.currentTime();
    o[QStringLiteral("playing")] = s.isPlaying();
    o[QStringLiteral("trim")] = QJsonArray { s.trimStart(), s.trimEnd() ? *s.trimEnd() : -1 };
    o[QStringLiteral("board")]
        = QJsonArray { s.scoreboardPosition().x(), s.scoreboardPosition().y(), s.scoreboardUserScale() };
    o[QStringLiteral("markers")] = Json::encodeArray(s.markers());
    o[QStringLiteral("initial")] = s.initialScore() ? Json::encode(*s.initialScore()) : QJsonValue();
    o[QStringLiteral("selected")] = s.selectedMarkerID() ? s.selectedMarkerID()->toString() : QString();
    o[QStringLiteral("watermark")] = s.watermarkURL() ? s.watermarkURL()->toString() : QString();
    o[QStringLiteral("corner")] = rawValue(s.watermarkCorner());
    o[QStringLiteral("project")] = s.currentProjectURL() ? s.currentProjectURL()->toString() : QString();
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString describe(const MatchConfigForm& f)
{
    return QStringList { rawValue(f.format), QString::number(f.numberOfSets), f.p1Name, f.p1Partner, f.p2Name,
        f.p2Partner, f.p1Flag1, f.p1Flag2, f.p2Flag1, f.p2Flag2, f.logoURL ? f.logoURL->toString() : QString() }
        .join(QLatin1Char('|'));
}

// One shown widget as a person and a screen reader meet it.
QString describe(QWidget* w)
{
    QStringList parts { QString::fromLatin1(w->metaObject()->className()) };
    if (QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w)) {
        parts << node->text(QAccessible::Name) << node->text(QAccessible::Description);
        parts << (node->state().checked ? QStringLiteral("checked") : QString());
    }
    parts << (w->isEnabled() ? QString() : QStringLiteral("disabled"));
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        parts << button->text();
    else if (auto* label = qobject_cast<QLabel*>(w))
        parts << label->text();
    else if (auto* field = qobject_cast<QLineEdit*>(w))
        parts << field->text();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        parts << combo->currentText();
    return parts.join(QLatin1Char('|'));
}

// Marker ids are made afresh by each run: they read as their order of appearance; the time
// of day in an export's file name reads as "<time>".
QString withNumberedIds(QString text)
{
    static const QRegularExpression timeOfDay(QStringLiteral("\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}"));
    text.replace(timeOfDay, QStringLiteral("<time>"));
    static const QRegularExpression uuid(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}"));
    QStringList seen;
    QString out;
    qsizetype last = 0;
    for (auto it = uuid.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString id = m.captured().toUpper();
        if (!seen.contains(id))
            seen << id;
        out += text.mid(last, m.capturedStart() - last) + QStringLiteral("<id%1>").arg(seen.indexOf(id));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// The lines of `a` that `b` lacks and the other way round; empty when they agree.
QString differences(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('\n'));
    const QStringList right = b.split(QLatin1Char('\n'));
    QStringList out;
    for (const QString& line : left)
        if (!right.contains(line))
            out << QStringLiteral("  action only: ") + line;
    for (const QString& line : right)
        if (!left.contains(line))
            out << QStringLiteral("  click only:  ") + line;
    return out.join(QLatin1Char('\n'));
}

class World;

// How an item of a drop-down list is chosen: the item's own action, the list's row selection
// (both as assistive tools reach them), or a click on it in the opened list.
enum class ItemChoice { action, rowSelection, click };

const char* describe(ItemChoice how)
{
    switch (how) {
    case ItemChoice::action:
        return "the item's action";
    case ItemChoice::rowSelection:
        return "the list's row selection";
    case ItemChoice::click:
        return "a click";
    }
    return "";
}

// A screen as a person finds it: the state it is shown for, and how it is shown.
struct Screen {
    const char* name;
    std::function<void(World&)> prepare;
    // Shows the screen; gives the widget whose controls are pressed.
    std::function<QWidget*(World&)> show;
    // Checkable controls whose state the screen keeps itself (an expanded section, a form
    // not yet stored): a screen made afresh starts them over.
    QStringList ownStates = {};
};

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

// A control, found again in a fresh world by its place among the screen's controls.
struct ControlKey {
    qsizetype index;
    QString className;
    QString name;
    std::string describe() const
    {
        return QStringLiteral("#%1 %2 \"%3\"").arg(index).arg(className, name).toStdString();
    }
    bool operator==(const ControlKey&) const = default;
};

// One window's state, undo history, settings, dialogs and player, with one screen shown.
class World {
public:
    explicit World(const Screen& screen, Language language = Language::en)
        : m_screen(screen)
    {
        Settings::install(settings);
        state.setLanguage(language);
        m_screen.prepare(*this);
        show();
    }

    ~World()
    {
        closeScreen();
        Settings::install(std::make_shared<MemorySettings>());
    }

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Shows `screen` in a window of its own.
    void host(QWidget* screen, QSize size = QSize(1100, 760))
    {
        auto* window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window->resize(size);
        hostWindow(window);
    }

    void hostWindow(QWidget* window)
    {
        m_window = window;
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, kHangMs));
        settle();
    }

    EditorView::PlayerFactory fakePlayers()
    {
        return [this] {
            auto made = std::make_unique<FakePlayer>();
            player = made.get();
            return made;
        };
    }

    // The shown controls of the screen whose accessible interface offers an action.
    std::vector<QWidget*> controls() const
    {
        std::vector<QWidget*> found;
        QList<QWidget*> all = m_root->findChildren<QWidget*>();
        all.prepend(m_root);
        for (QWidget* w : all) {
            if (!w->isVisible() || w->window() != m_root->window())
                continue;
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(w);
            if (node && node->actionInterface() && !node->actionInterface()->actionNames().isEmpty())
                found.push_back(w);
        }
        return found;
    }

    std::vector<ControlKey> controlKeys() const
    {
        std::vector<ControlKey> keys;
        for (QWidget* w : controls())
            keys.push_back(key(qsizetype(keys.size()), w));
        return keys;
    }

    QWidget* control(const ControlKey& wanted) const
    {
        const std::vector<QWidget*> found = controls();
        if (wanted.index >= qsizetype(found.size()))
            return nullptr;
        QWidget* w = found[std::size_t(wanted.index)];
        return key(wanted.index, w) == wanted ? w : nullptr;
    }

    // The control's first action, as an assistive tool invokes it.
    void pressByAction(QWidget* control)
    {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(node, nullptr);
        QAccessibleActionInterface* actions = node->actionInterface();
        ASSERT_TRUE(actions && !actions->actionNames().isEmpty());
        const QString first = actions->actionNames().constFirst();
        catchPopups([&] { actions->doAction(first); });
        if (first == QAccessibleActionInterface::setFocusAction()) {
            QWidget* target = control->focusProxy() ? control->focusProxy() : control;
            EXPECT_EQ(control->window()->focusWidget(), target) << "focus after SetFocus";
        }
    }

    void chooseItem(QComboBox* box, int row, ItemChoice how)
    {
        QAccessibleTableInterface* table = accessibleItems(*box);
        ASSERT_NE(table, nullptr);
        switch (how) {
        case ItemChoice::action: {
            QAccessibleInterface* item = table->cellAt(row, 0);
            ASSERT_NE(item, nullptr);
            QAccessibleActionInterface* actions = item->actionInterface();
            ASSERT_TRUE(actions && !actions->actionNames().isEmpty());
            catchPopups([&] { actions->doAction(actions->actionNames().constFirst()); });
            break;
        }
        case ItemChoice::rowSelection:
            catchPopups([&] { table->selectRow(row); });
            break;
        case ItemChoice::click: {
            box->showPopup();
            QAbstractItemView* view = box->view();
            ASSERT_TRUE(view->isVisible());
            const QModelIndex item = view->model()->index(row, box->modelColumn(), box->rootModelIndex());
            const QRect shown = view->visualRect(item).intersected(view->viewport()->rect());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, shown.center());
            waitUntilStill();
            EXPECT_FALSE(view->isVisible()) << "the click left the list open";
            EXPECT_EQ(box->currentIndex(), row) << "the click did not choose the item";
            break;
        }
        }
    }

    void pressByClick(QWidget* control)
    {
        // A button that takes no click would make this world no measure of the other.
        int clicks = 0;
        const QObject counting;
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (button)
            QObject::connect(button, &QAbstractButton::clicked, &counting, [&clicks] { ++clicks; });
        catchPopups([&] { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); });
        if (button) {
            EXPECT_EQ(clicks, 1) << "the mouse click did not reach the button";
        }
    }

    // Everything a press can change: the state, the undo history, the settings, what the
    // dialogs and the player were asked, the screen's own form, what popped up, and how
    // every shown widget reads.
    QString fingerprint() const
    {
        QStringList lines;
        lines << QStringLiteral("state ") + describe(state);
        lines << QStringLiteral("undo %1 at %2").arg(undo.count()).arg(undo.index());
        for (int i = 0; i < undo.count(); ++i)
            lines << QStringLiteral("undo ") + undo.text(i);
        lines << settings->describe().split(QLatin1Char('\n'));
        for (const auto& panel : dialogs.panels)
            lines << QStringLiteral("panel %1 %2").arg(int(panel.kind)).arg(panel.panel.title);
        for (const auto& question : dialogs.confirmations)
            lines << QStringLiteral("confirm ") + question.title;
        for (const auto& alert : dialogs.alerts)
            lines << QStringLiteral("alert ") + alert.title + QLatin1Char(' ') + alert.message;
        for (const QString& path : dialogs.revealed)
            lines << QStringLiteral("reveal ") + path;
        if (player)
            lines << QStringLiteral("player play %1 pause %2 seeks %3")
                         .arg(player->playCount())
                         .arg(player->pauseCount())
                         .arg(qsizetype(player->seeks().size()));
        lines << QStringLiteral("sample CSV saved %1 times").arg(sampleDownloads);
        for (const QString& popup : m_popups)
            lines << QStringLiteral("popup ") + popup;
        if (m_window)
            if (auto* form = m_window->findChild<MatchConfigView*>())
                lines << QStringLiteral("form ") + describe(form->form());
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows << w;
        std::sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
            return QString::fromLatin1(a->metaObject()->className())
                < QString::fromLatin1(b->metaObject()->className());
        });
        for (QWidget* window : windows) {
            lines << QStringLiteral("window ") + describe(window);
            for (QWidget* w : window->findChildren<QWidget*>())
                if (w->isVisible() && w->window() == window)
                    lines << describe(w);
        }
        return withNumberedIds(lines.join(QLatin1Char('\n')));
    }

    // The checked state of every shown checkable control but those the screen keeps itself,
    // by the classes it sits in, its name and its order among namesakes.
    std::map<QString, bool> checkedStates() const
    {
        std::map<QString, bool> states;
        QMap<QString, int> seen;
        for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(button);
            if (!button->isVisible() || !node || !node->state().checkable)
                continue;
            const QString name = node->text(QAccessible::Name);
            if (m_screen.ownStates.contains(name))
                continue;
            QString key = name;
            for (QWidget* w = button; w; w = w->parentWidget())
                key.prepend(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/'));
            states[key + QStringLiteral(" #%1").arg(seen[key]++)] = node->state().checked;
        }
        return states;
    }

    // The screen shown again, made afresh for the state as it is now.
    void reshow()
    {
        closeScreen();
        show();
    }

    QWidget* root() const { return m_root; }
    const QStringList& popups() const { return m_popups; }

    std::shared_ptr<ListedSettings> settings = std::make_shared<ListedSettings>();
    AppState state;
    QUndoStack undo;
    ScriptedDialogs dialogs;
    StepContext context { state, undo, dialogs };
    QPointer<FakePlayer> player;
    int sampleDownloads = 0;

private:
    static ControlKey key(qsizetype index, QWidget* w)
    {
        return { index, QString::fromLatin1(w->metaObject()->className()),
            QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name) };
    }

    void show()
    {
        m_root = m_screen.show(*this);
        ASSERT_NE(m_root, nullptr);
        settle();
        waitUntilStill();
    }

    void closeScreen()
    {
        delete m_window;
        settle();
    }

    // Runs `press`; a menu or list it pops up, even one that runs a loop of its own until
    // closed, is noted and closed.
    void catchPopups(const std::function<void()>& press)
    {
        const auto close = [this] {
            while (QWidget* popup = QApplication::activePopupWidget()) {
                m_popups << QString::fromLatin1(popup->metaObject()->className());
                popup->close();
            }
        };
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, close);
        watch.start();
        press();
        waitUntilStill();
        close();
        watch.stop();
        settle();
    }

    // Until what the press started is over: a button's click after its press animation,
    // rebuilt rows, animations of a set length, an export. Still means still before and after
    // a settle: what the last of them posted as it ended (the layout an animation's last
    // frame asks for, a queued rebuild) has run too. A test's click goes straight to its
    // widget, ahead of anything posted, where a person's click would wait for it.
    void waitUntilStill() const
    {
        const auto busy = [] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                    if (button->isDown())
                        return true;
                for (QAbstractAnimation* animation : window->findChildren<QAbstractAnimation*>())
                    if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0)
                        return true;
                for (ExportSheetView* sheet : window->findChildren<ExportSheetView*>())
                    if (sheet->controller().unfinishedJobs() > 0)
                        return true;
            }
            return false;
        };
        const auto still = [&busy] {
            if (busy())
                return false;
            settle();
            return !busy();
        };
        EXPECT_TRUE(waitFor(still)) << "the press never settled";
    }

    const Screen& m_screen;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_root;
    QStringList m_popups;
};

// ---- The screens ------------------------------------------------------------------------

void wizardState(World& w)
{
    w.state.setSelectedSport(SportID::tennis);
    w.state.setSelectedTemplate(TemplateID::classic);
    w.state.setMatchConfig(match());
}

QWidget* stepScreen(World& w, qint64 step)
{
    w.state.setStep(step);
    QWidget* screen = StepScreens::make(step, w.context);
    w.host(screen, QSize(1000, 700));
    return screen;
}

// A tennis match in the editor: two markers (the second, selected, at 7-6 in its set), the
// initial score's section open.
void tennisEditorState(World& w)
{
    wizardState(w);
    w.state.setStep(4);
    w.state.setVideoURL(QUrl::fromLocalFile(QStringLiteral("/videos/match.mp4")));
    w.state.setVideoDuration(60);
    w.state.setVideoWidth(1920);
    w.state.setVideoHeight(1080);
    Marker first = StateFixtures::marker(10, 1, QStringLiteral("First"));
    Marker second = StateFixtures::marker(30, 0, QStringLiteral("Second"));
    second.score = ScoreState { { SetScore { 7, 6, std::nullopt } }, { GamePoint::thirty, GamePoint::forty }, 2 };
    w.state.setMarkers({ first, second });
    w.state.setSelectedMarkerID(second.id);
}

void volleyballEditorState(World& w)
{
    tennisEditorState(w);
    MatchConfig config = match();
    config.sport = SportID::volleyball;
    w.state.setSelectedSport(SportID::volleyball);
    w.state.setMatchConfig(config);
    w.state.setSelectedTemplate(TemplateID::volleyArena);
    std::vector<Marker> markers = w.state.markers();
    for (Marker& m : markers)
        m.score
            = PointScoreState { { SetScore { 25, 24, std::nullopt }, SetScore { 3, 5, std::nullopt } }, { 12, 9 }, 1 };
    w.state.setMarkers(markers);
    w.state.setSelectedMarkerID(markers.back().id);
}

EditorView* showEditor(World& w)
{
    auto* editor = new EditorView(w.context, w.fakePlayers());
    w.host(editor);
    editor->findChild<InitialScoreSection*>()->headerButton()->click();
    return editor;
}

ExportSheetView* showExportSheet(World& w)
{
    EditorView* editor = showEditor(w);
    editor->startExport();
    settle();
    return editor->exportSheet();
}

const QStringList kEditorOwnStates { QStringLiteral("Initial Score") };

const Screen kScreens[] = {
    { "SportPicker", [](World&) {}, [](World& w) { return stepScreen(w, 0); } },
    { "TemplatePicker", wizardState, [](World& w) { return stepScreen(w, 1); } },
    { "MatchConfiguration", wizardState, [](World& w) { return stepScreen(w, 2); },
        { QStringLiteral("Singles"), QStringLiteral("Doubles"), QStringLiteral("1 Set"), QStringLiteral("3 Sets"),
            QStringLiteral("5 Sets") } },
    { "VideoImport", wizardState, [](World& w) { return stepScreen(w, 3); } },
    { "VideoImportWithVideo",
        [](World& w) {
            wizardState(w);
            w.state.setVideoURL(QUrl::fromLocalFile(QStringLiteral("/videos/match.mp4")));
            w.state.setVideoDuration(60);
        },
        [](World& w) { return stepScreen(w, 3); } },
    { "TennisEditor", tennisEditorState, [](World& w) -> QWidget* { return showEditor(w); }, kEditorOwnStates },
    { "VolleyballEditor", volleyballEditorState, [](World& w) -> QWidget* { return showEditor(w); }, kEditorOwnStates },
    { "ExportSheet",
        [](World& w) {
            tennisEditorState(w);
            w.state.setWatermarkURL(QUrl::fromLocalFile(QStringLiteral("/pictures/club.png")));
        },
        [](World& w) -> QWidget* { return showExportSheet(w); } },
    // The sheet after a failed export (there is no such video): Retry and Cancel.
    { "ExportSheetFailed", tennisEditorState,
        [](World& w) -> QWidget* {
            ExportSheetView* sheet = showExportSheet(w);
            sheet->startExport();
            return sheet;
        } },
    { "Help", [](World&) {},
        [](World& w) -> QWidget* {
            auto* help = new HelpView(w.state.language(), [&w] { ++w.sampleDownloads; });
            w.hostWindow(help);
            return help;
        } },
    { "Preferences", [](World&) {},
        [](World& w) -> QWidget* {
            auto* preferences = new PreferencesView;
            w.hostWindow(preferences);
            return preferences;
        } },
};

class AssistiveActionsTest : public ::testing::TestWithParam<Screen> {
protected:
    // The export sheet names a folder in the home folder.
    ScopedHome home;
};

// Each control's first action, on a fresh screen, leaves everything as a click on the
// same control of another fresh screen does; and afterwards every checkable control shows
// what a screen made afresh for the resulting state shows.
TEST_P(AssistiveActionsTest, EveryActionDoesWhatAClickDoes)
{
    const Screen& screen = GetParam();
    std::vector<ControlKey> keys;
    {
        World world(screen);
        keys = world.controlKeys();
    }
    ASSERT_FALSE(keys.empty());
    for (const ControlKey& key : keys) {
        SCOPED_TRACE(key.describe());
        QString byAction;
        {
            World world(screen);
            QWidget* control = world.control(key);
            ASSERT_NE(control, nullptr) << "the screen is not made the same way twice";
            world.pressByAction(control);
            byAction = world.fingerprint();
            const std::map<QString, bool> shown = world.checkedStates();
            world.reshow();
            const std::map<QString, bool> modelSays = world.checkedStates();
            for (const auto& [name, checked] : shown) {
                if (const auto it = modelSays.find(name); it != modelSays.end()) {
                    EXPECT_EQ(checked, it->second) << name.toStdString() << " shows what the model does not say";
                }
            }
        }
        QString byClick;
        {
            World world(screen);
            QWidget* control = world.control(key);
            ASSERT_NE(control, nullptr);
            world.pressByClick(control);
            byClick = world.fingerprint();
        }
        const QString diff = differences(byAction, byClick);
        EXPECT_TRUE(diff.isEmpty()) << "the action and a click differ:\n" << diff.toStdString();
    }
}

// Every item of every drop-down list, chosen through the item's action or the list's row
// selection on a fresh screen, leaves everything as a click on that item does.
TEST_P(AssistiveActionsTest, EveryListItemIsChosenAsAClickChoosesIt)
{
    const Screen& screen = GetParam();
    std::vector<std::pair<ControlKey, int>> items;
    {
        World world(screen);
        for (const ControlKey& key : world.controlKeys())
            if (auto* box = qobject_cast<QComboBox*>(world.control(key)))
                for (int row = 0; row < box->count(); ++row)
                    items.emplace_back(key, row);
    }
    if (items.empty())
        GTEST_SKIP() << "the screen has no drop-down list";
    for (const auto& [key, row] : items) {
        SCOPED_TRACE(key.describe() + " item " + std::to_string(row));
        QString byClick;
        {
            World world(screen);
            auto* box = qobject_cast<QComboBox*>(world.control(key));
            ASSERT_NE(box, nullptr) << "the screen is not made the same way twice";
            world.chooseItem(box, row, ItemChoice::click);
            byClick = world.fingerprint();
        }
        for (const ItemChoice how : { ItemChoice::action, ItemChoice::rowSelection }) {
            World world(screen);
            auto* box = qobject_cast<QComboBox*>(world.control(key));
            ASSERT_NE(box, nullptr);
            world.chooseItem(box, row, how);
            const QString diff = differences(world.fingerprint(), byClick);
            EXPECT_TRUE(diff.isEmpty()) << describe(how) << " and a click differ:\n" << diff.toStdString();
        }
    }
}

// One change of a text field's text, made through the field's accessible text interface, and
// the keys a person types for the same change.
struct TextChange {
    const char* name;
    std::function<void(QAccessibleInterface& node, QAccessibleEditableTextInterface& text, qsizetype length)>
        byInterface;
    std::function<void(QLineEdit*)> byKeys;
    bool needsText = false;
};

const TextChange kTextChanges[] = {
    { "set the whole text",
        [](QAccessibleInterface& node, QAccessibleEditableTextInterface&, qsizetype) {
            node.setText(QAccessible::Value, "Q");
        },
        [](QLineEdit* field) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "Q");
        } },
    { "insert at the end",
        [](QAccessibleInterface&, QAccessibleEditableTextInterface& text, qsizetype length) {
            text.insertText(int(length), "Z");
        },
        [](QLineEdit* field) {
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClicks(field, "Z");
        } },
    { "replace the whole text",
        [](QAccessibleInterface&, QAccessibleEditableTextInterface& text, qsizetype length) {
            text.replaceText(0, int(length), "R");
        },
        [](QLineEdit* field) {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, "R");
        } },
    { "delete the last character",
        [](QAccessibleInterface&, QAccessibleEditableTextInterface& text, qsizetype length) {
            text.deleteText(int(length) - 1, int(length));
        },
        [](QLineEdit* field) {
            QTest::keyClick(field, Qt::Key_End);
            QTest::keyClick(field, Qt::Key_Backspace);
        },
        true },
};

// The shown text fields of the screen, in the order they were made.
std::vector<QLineEdit*> textFields(const World& world)
{
    std::vector<QLineEdit*> fields;
    for (QLineEdit* field : world.root()->window()->findChildren<QLineEdit*>())
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly())
            fields.push_back(field);
    return fields;
}

// Every change of every text field's text through its accessible text interface leaves
// everything as typing the same change does: the model takes it as it takes a keystroke.
TEST_P(AssistiveActionsTest, EveryTextFieldTakesTextFromItsInterfaceAsTyped)
{
    const Screen& screen = GetParam();
    std::vector<QString> names;
    {
        World world(screen);
        for (QLineEdit* field : textFields(world))
            names.push_back(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name));
    }
    if (names.empty())
        GTEST_SKIP() << "the screen has no text field";
    for (size_t i = 0; i < names.size(); ++i) {
        for (const TextChange& change : kTextChanges) {
            SCOPED_TRACE(QStringLiteral("field #%1 \"%2\": %3")
                             .arg(i)
                             .arg(names[i], QString::fromLatin1(change.name))
                             .toStdString());
            const auto fieldOf = [&](const World& world) -> QLineEdit* {
                const std::vector<QLineEdit*> fields = textFields(world);
                if (i >= fields.size()
                    || QAccessible::queryAccessibleInterface(fields[i])->text(QAccessible::Name) != names[i])
                    return nullptr;
                return fields[i];
            };
            QString typed;
            {
                World world(screen);
                QLineEdit* field = fieldOf(world);
                ASSERT_NE(field, nullptr) << "the screen is not made the same way twice";
                if (change.needsText && field->text().isEmpty())
                    continue;
                const QString before = field->text();
                change.byKeys(field);
                settle();
                ASSERT_NE(field->text(), before) << "the keys changed nothing";
                typed = world.fingerprint();
            }
            World world(screen);
            QLineEdit* field = fieldOf(world);
            ASSERT_NE(field, nullptr);
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
            ASSERT_NE(node, nullptr);
            QAccessibleEditableTextInterface* text = node->editableTextInterface();
            ASSERT_NE(text, nullptr);
            change.byInterface(*node, *text, field->text().size());
            settle();
            const QString diff = differences(world.fingerprint(), typed);
            EXPECT_TRUE(diff.isEmpty()) << "the interface and typing differ:\n" << diff.toStdString();
        }
    }
}

// ---- How assistive tools read the screens --------------------------------------------------

// Ten thousand markers "M0" ... "M9999", one a second; the list made as the editor shows it.
void manyMarkersState(World& w)
{
    tennisEditorState(w);
    w.state.setVideoDuration(10000);
    std::vector<Marker> markers;
    for (int i = 0; i < 10000; ++i)
        markers.push_back(StateFixtures::marker(i, 0, QStringLiteral("M%1").arg(i)));
    w.state.setMarkers(markers);
    w.state.setSelectedMarkerID(std::nullopt);
}

const Screen kManyMarkers { "ManyMarkers", manyMarkersState, [](World& w) -> QWidget* { return showEditor(w); } };

// The marker numbers of the shown rows, as a screen reader walks the list's children.
std::vector<int> markersAsRead(MarkerRowList* list)
{
    static const QRegularExpression number(QStringLiteral("^M(\\d+),"));
    std::vector<int> read;
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        EXPECT_EQ(node->indexOfChild(child), i);
        if (child->state().invisible)
            continue;
        const QRegularExpressionMatch m = number.match(child->text(QAccessible::Name));
        EXPECT_TRUE(m.hasMatch()) << child->text(QAccessible::Name).toStdString();
        read.push_back(m.captured(1).toInt());
    }
    return read;
}

// However the list was scrolled, and so its rows reused, they read in the list's order.
TEST(AssistiveReading, MarkerRowsReadInListOrderAtManyMarkers)
{
    const ScopedHome home;
    World world(kManyMarkers);
    auto* list = world.root()->findChild<MarkerRowList*>();
    ASSERT_NE(list, nullptr);
    QAbstractScrollArea* scroller = nullptr;
    for (QWidget* w = list->parentWidget(); w && !scroller; w = w->parentWidget())
        scroller = qobject_cast<QAbstractScrollArea*>(w);
    ASSERT_NE(scroller, nullptr);
    QScrollBar* bar = scroller->verticalScrollBar();
    for (const double at : { 0.0, 0.5, 0.25, 0.2501, 0.75, 1.0, 0.5, 0.0 }) {
        SCOPED_TRACE(at);
        bar->setValue(int(at * bar->maximum()));
        settle();
        const std::vector<int> read = markersAsRead(list);
        ASSERT_GE(read.size(), 3u);
        EXPECT_TRUE(
            std::is_sorted(read.begin(), read.end()) && std::adjacent_find(read.begin(), read.end()) == read.end())
            << "read as " << ::testing::PrintToString(read);
        EXPECT_EQ(read.front(), 0) << "Tab comes into the list at its first row";
        EXPECT_EQ(read.back(), 9999) << "Shift+Tab comes into the list at its last row";
    }
}

// The visible texts of every shown widget of the window: what a person reads on the screen.
QStringList shownTexts(QWidget* window)
{
    QStringList texts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        texts << w->toolTip();
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* field = qobject_cast<QLineEdit*>(w))
            texts << field->text() << field->placeholderText();
        else if (auto* box = qobject_cast<QComboBox*>(w))
            texts << box->currentText();
    }
    texts.removeAll(QString());
    return texts;
}

QSet<QString> wordsOf(const QString& text)
{
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}]+"));
    QSet<QString> words;
    for (const QString& word : text.split(notLetters, Qt::SkipEmptyParts))
        words.insert(word);
    return words;
}

// Words that are the same in every language: the names of sports, templates and languages,
// and what the user typed or chose (marker labels, player names, the video's file name).
QSet<QString> properNames(const AppState& state)
{
    QSet<QString> words;
    for (const SportID sport : allCases<SportID>())
        words += wordsOf(displayName(sport));
    for (const TemplateID id : allCases<TemplateID>())
        words += wordsOf(displayName(id));
    for (const Language language : allCases<Language>())
        words += wordsOf(displayName(language));
    for (const Marker& marker : state.markers())
        words += wordsOf(marker.label.value_or(QString()));
    if (const auto& config = state.matchConfig())
        words += wordsOf(config->team1.displayName()) + wordsOf(config->team2.displayName());
    if (const auto& video = state.videoURL())
        words += wordsOf(video->fileName());
    return words;
}

// The shown widgets an assistive tool reads a name of: the controls, and every widget given
// a name of its own (the timeline, the scoreboard, progress, captions read with a value).
std::vector<QWidget*> namedWidgets(const World& world)
{
    const std::vector<QWidget*> controls = world.controls();
    QList<QWidget*> all = world.root()->findChildren<QWidget*>();
    all.prepend(world.root());
    std::vector<QWidget*> named;
    for (QWidget* w : all)
        if (std::find(controls.begin(), controls.end(), w) != controls.end()
            || (w->isVisible() && w->window() == world.root()->window() && !w->accessibleName().isEmpty()))
            named.push_back(w);
    return named;
}

// In every language, a control's accessible name speaks that language: each word it shares
// with the English name is a word of the language's own texts, a word the screen shows in
// that language, or a proper name. A screen that shows the same texts in every language
// (Preferences) is not translated and keeps its English names.
TEST_P(AssistiveActionsTest, AccessibleNamesSpeakTheInterfaceLanguage)
{
    const Screen& screen = GetParam();
    std::vector<std::pair<QString, QString>> english;
    QStringList englishTexts;
    {
        World world(screen, Language::en);
        for (QWidget* control : namedWidgets(world))
            english.emplace_back(QString::fromLatin1(control->metaObject()->className()),
                QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name));
        englishTexts = shownTexts(world.root()->window());
    }
    for (const Language language : allCases<Language>()) {
        if (language == Language::en)
            continue;
        SCOPED_TRACE(rawValue(language).toStdString());
        World world(screen, language);
        const QStringList texts = shownTexts(world.root()->window());
        if (texts == englishTexts)
            continue;
        QSet<QString> known = properNames(world.state);
        for (const QString& text : texts)
            known += wordsOf(text);
        for (qsizetype i = 0; i < qsizetype(L10n::kKeyCount); ++i)
            known += wordsOf(L10n::t(language, static_cast<L10nKey>(i)));
        const std::vector<QWidget*> controls = namedWidgets(world);
        ASSERT_EQ(controls.size(), english.size()) << "the screen has other named widgets in this language";
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto& [className, englishName] = english[i];
            ASSERT_EQ(QString::fromLatin1(controls[i]->metaObject()->className()), className);
            const QString name = QAccessible::queryAccessibleInterface(controls[i])->text(QAccessible::Name);
            const QSet<QString> shared = wordsOf(name) & wordsOf(englishName);
            for (const QString& word : shared) {
                EXPECT_TRUE(known.contains(word))
                    << "\"" << name.toStdString() << "\" (in English \"" << englishName.toStdString()
                    << "\") keeps the English \"" << word.toStdString() << "\"";
            }
        }
    }
}

// ---- What the press changes, control by control ------------------------------------------

const Marker& selectedMarker(const World& w)
{
    return *w.state.findMarker(*w.state.selectedMarkerID());
}

const ScoreState& tennis(const std::optional<SportScoreState>& score)
{
    return std::get<ScoreState>(*score);
}

const PointScoreState& points(const SportScoreState& score)
{
    return std::get<PointScoreState>(score);
}

struct Expected {
    const char* screen;
    // The class of the part that holds the control (the same name shows in more than one
    // part of the sidebar); empty for anywhere on the screen.
    const char* within;
    const char* control;
    const char* change;
    std::function<bool(const World&)> happened;
};

const Expected kExpected[] = {
    { "TennisEditor", "SelectedMarkerEditor", "Team 1 15", "the marker's game: team 1 at 15",
        [](const World& w) {
            return tennis(selectedMarker(w).score).currentGame == GameScore { GamePoint::fifteen, GamePoint::forty };
        } },
    { "TennisEditor", "SelectedMarkerEditor", "Team 1 Set Serve", "the marker's serve to team 1",
        [](const World& w) { return tennis(selectedMarker(w).score).servingTeam == 1; } },
    { "TennisEditor", "InitialScoreSection", "Team 2 Ad", "the initial game: team 2 at advantage",
        [](const World& w) { return tennis(w.state.initialScore()).currentGame.team2 == GamePoint::advantage; } },
    { "TennisEditor", "MarkerListSection", "First, 0:10", "the first marker selected, the playhead on it",
        [](const World& w) {
            return selectedMarker(w).label == QStringLiteral("First") && w.state.currentTime() == 10;
        } },
    { "VolleyballEditor", "SelectedMarkerEditor", "Serving Team 2", "the marker's serve to team 2",
        [](const World& w) { return points(selectedMarker(w).score).servingTeam == 2; } },
    { "VolleyballEditor", "SelectedMarkerEditor", "Team 1 up", "the marker's game: team 1 at 13",
        [](const World& w) { return points(selectedMarker(w).score).currentGame.team1 == 13; } },
    { "SportPicker", "", "Squash", "squash chosen",
        [](const World& w) { return w.state.selectedSport() == SportID::squash; } },
    { "SportPicker", "", "English", "the language menu shown",
        [](const World& w) { return w.popups() == QStringList { QStringLiteral("QMenu") }; } },
    { "TemplatePicker", "", "0", "back to the sport step", [](const World& w) { return w.state.step() == 0; } },
    { "MatchConfiguration", "", "Doubles", "the form in doubles",
        [](const World& w) {
            return qobject_cast<MatchConfigView*>(w.root())->form().format == MatchFormat::doubles;
        } },
    { "MatchConfiguration", "", "5 Sets", "the form at five sets",
        [](const World& w) { return qobject_cast<MatchConfigView*>(w.root())->form().numberOfSets == 5; } },
    { "Preferences", "", "Send anonymous crash reports", "crash reports allowed",
        [](const World& w) { return w.settings->value(QStringLiteral("crashReportingEnabled")).toBool(); } },
};

const Screen& screenNamed(const char* name)
{
    return *std::find_if(std::begin(kScreens), std::end(kScreens),
        [name](const Screen& screen) { return qstrcmp(screen.name, name) == 0; });
}

bool holdsIn(QWidget* w, const char* within)
{
    if (!*within)
        return true;
    for (QWidget* part = w->parentWidget(); part; part = part->parentWidget())
        if (part->inherits(within))
            return true;
    return false;
}

// The controls the issue names, and a few of each kind: their action makes the change a
// click makes.
TEST(AssistiveActions, PressesChangeTheModel)
{
    const ScopedHome home;
    for (const Expected& row : kExpected) {
        SCOPED_TRACE(std::string(row.screen) + ": " + row.control);
        World world(screenNamed(row.screen));
        QWidget* control = nullptr;
        for (QWidget* candidate : world.controls())
            if (holdsIn(candidate, row.within)
                && QAccessible::queryAccessibleInterface(candidate)->text(QAccessible::Name)
                    == QString::fromUtf8(row.control)) {
                EXPECT_EQ(control, nullptr) << "more than one control of that name";
                control = candidate;
            }
        ASSERT_NE(control, nullptr);
        world.pressByAction(control);
        EXPECT_TRUE(row.happened(world)) << "expected: " << row.change;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, AssistiveActionsTest, ::testing::ValuesIn(kScreens),
    [](const ::testing::TestParamInfo<Screen>& row) { return std::string(row.param.name); });

} // namespace
