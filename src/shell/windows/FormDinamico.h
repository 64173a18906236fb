#pragma once
// The small modal prompt built at run time: a panel on top and none, one or two buttons below.
// Callers put their labels and edits on pnlDinamico, run exec() and read them when it gives
// QDialog::Accepted. The database list editor is built on it.
#include <QDialog>
#include <QStringList>
#include <QVector>

class QFrame;
class QLabel;
class QPushButton;

class TfrmDinamico : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDinamico(QWidget* pai = nullptr);
    QFrame* pnlDinamico = nullptr;
    QPushButton* btnDinamicoConfirmar = nullptr;  // object name "btnConfirmar"
    QPushButton* btnDinamicoCancelar = nullptr;   // object name "btnCancelar"
    // Tag 0: Esc closes. Otherwise Esc first clears the filled edits and closes only when none was.
    int Tag = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

namespace orv {

// Builds the prompt: title, height, width, 0..2 buttons with their captions and enabled states.
TfrmDinamico* CriaFormDinamico(const QString& Titulo, int Altura, int Largura, int Botoes,
                               const QStringList& Legendas, const QVector<bool>& Habilitados, QWidget* pai = nullptr);
QLabel* AdicionaRotuloDinamico(TfrmDinamico* f, int Topo, const QString& Texto, int Esquerda);

// The database list editor ("Configuração BD"): edits "Orvalis.xml" in a grid; saved on
// "&Confirmar" only. True when saved.
bool EditaAlias(QWidget* pai = nullptr);

}  // namespace orv
