#pragma once

#include "Utils/Language.h"

#include <QString>

#include <array>
#include <cstddef>

// The interface texts of the wizard, editor, sidebar, export sheet and help, in declaration
// order. A key's case name is its only textual form: the last fallback of a look-up.
enum class L10nKey {
    continueBtn,
    back,
    cancel,
    done,
    retry,
    reset,
    optional_,
    resetTooltip,
    resetDialogTitle,
    resetDialogMessage,
    resetConfirm,
    chooseSport,
    chooseSportSubtitle,
    templatesCount,
    chooseTemplate,
    chooseTemplateSubtitle,
    selectTemplateToContinue,
    matchConfig,
    matchConfigSubtitle,
    matchFormat,
    singles,
    doubles,
    numberOfSets,
    team1,
    team2,
    playerName,
    player1,
    player2,
    flag,
    player2Flag,
    egHalvecki,
    egVordun,
    egTemaroz,
    egPirel,
    fillNamesToContinue,
    logoOptional,
    noLogo,
    chooseLogo,
    changeLogo,
    removeLogo,
    logoScoreboardHint,
    importVideo,
    importVideoSubtitle,
    dropVideoHere,
    orClickToBrowse,
    changeVideo,
    openEditor,
    selectVideoFile,
    couldNotReadDuration,
    couldNotReadMetadata,
    containerNotSupported,
    recordingsJoined,
    fileStartUnreadable,
    fileNotFound,
    fileBrokenLink,
    fileLinkLoop,
    filePermissionDenied,
    fileIsFolder,
    fileNotRegular,
    fileEmpty,
    fileNotVideo,
    fileEndsBeforeIndex,
    sets,
    setLabel,
    gameScore,
    serving,
    setServe,
    addMarker,
    addMarkerTooltip,
    backToVideoImport,
    exportVideo,
    liveScore,
    noConfig,
    initialScore,
    markersSection,
    importMarkersCSV,
    importMarkersCSVTooltip,
    noMarkers,
    noValidMarkersInCSV,
    couldNotReadFile,
    editMarker,
    addMarkerToDefineScore,
    selectMarkerToEdit,
    markerLabel,
    marker,
    deleteMarker,
    exportVideoTitle,
    noMarkersWarning,
    templateLabel,
    duration,
    markers,
    formatLabel,
    saveTo,
    startExport,
    exporting,
    exportComplete,
    showInFinder,
    exportFailed,
    helpTitle,
    helpIntro,
    helpStep0,
    helpStep0Detail,
    helpStep1,
    helpStep1Detail,
    helpStep2,
    helpStep2Detail,
    helpStep3,
    helpStep3Detail,
    helpStep4,
    helpStep4Detail,
    helpCSVSection,
    helpCSVDetail,
    helpTipsSection,
    helpTipsDetail,
    downloadSampleCSV,
    // Spoken names of controls that show a symbol or a drawing instead of a text.
    skipBackward,
    play,
    pause,
    skipForward,
    zoomOut,
    zoomIn,
    close,
    stepUp,
    stepDown,
    deuce,
    timeline,
    scoreboard,
};

namespace L10n {

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(L10nKey::scoreboard) + 1;
inline constexpr std::size_t kLanguageCount = 7;

// The key's case name as declared ("continueBtn", "optional_").
QString caseName(L10nKey key);

// The key's text in the language; else the English text; else "[" + case name + "]".
// Pure and thread-safe; the table is built once, at the first look-up.
QString t(Language language, L10nKey key);

// Fill the one placeholder of a format text. Only the first "%d" (a whole number) or "%@"
// (a text) is replaced, and the value is inserted verbatim: translated texts and error
// descriptions never pass through printf-style formatting, so a stray "%" in either is
// shown as it stands. A text without the placeholder comes back unchanged.
QString format(const QString& text, qint64 value);
QString format(const QString& text, const QString& value);

namespace detail {

// One row per language (in Language order), one entry per key; a null QString is a
// missing text.
using Table = std::array<std::array<QString, kKeyCount>, kLanguageCount>;

const Table& builtInTable();
QString lookup(const Table& table, Language language, L10nKey key);

} // namespace detail

} // namespace L10n
