#pragma once
// Printer restart (プリンタ再開): the printers with their failed or stopped file counts;
// 再開 puts the failed files of the selected printers back in the queue, unless one of
// them is still printing or about to print.

#include <QDialog>
#include <memory>

namespace Ui {
class CDlgPrinterRestart;
}

namespace client {

class ClientSession;
class TextTableModel;

class CDlgPrinterRestart : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPrinterRestart(ClientSession& session, QWidget* parent = nullptr);
    ~CDlgPrinterRestart() override;

    // Reads the printers and their counts; false (after the message) when that failed.
    bool Fill();
    // True once a restart went through (the job list is then read again).
    bool restarted() const { return m_restarted; }
    const TextTableModel& printers() const { return *m_model; }

private:
    void OnRestart_();
    bool CheckNothingPrinting_(const std::vector<int>& rows);

    ClientSession& m_session;
    std::unique_ptr<Ui::CDlgPrinterRestart> m_ui;
    TextTableModel* m_model;
    bool m_restarted = false;
};

}  // namespace client
