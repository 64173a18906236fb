#pragma once
// The per-product grid of the price analysis: the twelve list discounts ("DESCONTO") or the six
// surcharges (any other mode) of the analysis window's current product, each stored the moment it
// is entered, the analysis window's readouts following.
#include <QDialog>
#include <memory>

namespace Ui {
class TfrmEditaDescAcre;
}

namespace orv {

class TfrmAnalisePreco;

class TfrmEditaDescAcre : public QDialog {
    Q_OBJECT
public:
    TfrmEditaDescAcre(const QString& Modo, TfrmAnalisePreco* Analise);
    ~TfrmEditaDescAcre() override;
    bool Descontos() const { return m_descontos; }
    Ui::TfrmEditaDescAcre* ui() const { return m_ui.get(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void AbreEditor();
    void GravaEditor();
    std::unique_ptr<Ui::TfrmEditaDescAcre> m_ui;
    TfrmAnalisePreco* m_analise;
    bool m_descontos;
    int m_codPro = 0;
};

}  // namespace orv
