#pragma once

#include <QDialog>

class QCheckBox;

// The preferences sheet: its one checkbox is bound to the setting "crashReportingEnabled"
// (false when never written) and writes it at every change; there is nothing to save or
// discard. Fixed English texts, fixed 420 x 160 size.
class PreferencesView final : public QDialog {
    Q_OBJECT

public:
    explicit PreferencesView(QWidget* parent = nullptr);

    QCheckBox* crashReportingCheckBox() const { return m_crashReporting; }

private:
    QCheckBox* m_crashReporting;
};
