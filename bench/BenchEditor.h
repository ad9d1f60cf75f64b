#pragma once

#include "Models/AppState.h"
#include "Platform/Media/MediaInfo.h"
#include "Platform/ScriptedDialogs.h"

#include <QSize>
#include <QString>
#include <QUndoStack>

#include <memory>

class EditorView;
class MpvPlayer;

// The real editor on a clip, as a user has it: the editor view with the libmpv player, a
// match set up, the scoreboard over the picture and markers every 1.5 s whose scores change.
// Settings are kept in memory. The view is shown at `window` size; it opens the clip itself.
class BenchEditor {
public:
    BenchEditor(const QString& clip, const MediaInfo& info, QSize window);
    ~BenchEditor();
    BenchEditor(const BenchEditor&) = delete;
    BenchEditor& operator=(const BenchEditor&) = delete;

    AppState& state() { return m_state; }
    EditorView& view() { return *m_view; }
    // The player the editor made when it was shown.
    MpvPlayer* player() const { return m_player; }

private:
    AppState m_state;
    QUndoStack m_undo;
    ScriptedDialogs m_dialogs;
    MpvPlayer* m_player = nullptr;
    std::unique_ptr<EditorView> m_view;
};
