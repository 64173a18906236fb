#pragma once
// "Status da Impressão": what page is being produced, with "Cancelar" to abort the run; at the end,
// when the run waits, the button reads "Ok" and closes the window.
#include <QDialog>
#include <memory>

namespace Ui {
class TCustomStatusForm;
}

namespace orv {

class TCustomStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TCustomStatusForm(const QString& titulo, QWidget* parent = nullptr);
    ~TCustomStatusForm() override;
    void DefineStatus(const QString& texto);
    bool Cancelado() const { return m_cancelado; }
    // The run is over: the button becomes "Ok"; Espera() returns when it is pressed.
    void Terminou();
    void Espera();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<Ui::TCustomStatusForm> ui;
    bool m_cancelado = false;
    bool m_terminou = false;
    bool m_ok = false;
};

}  // namespace orv
