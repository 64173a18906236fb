#pragma once
// The mapping of a supplier's CFOP ("De") to the shop's entry CFOP ("Para") used by NF-e XML entry.
#include "catalog/fiscal/CodigosFiscais.h"

#include <QWidget>

namespace Ui {
class TfrmNatOperDePara;
}
class QLineEdit;
class TDBZLookUpEdit;

class TfrmNatOperDePara : public QWidget {
    Q_OBJECT
public:
    explicit TfrmNatOperDePara(QWidget* parent = nullptr);
    ~TfrmNatOperDePara() override;
    Ui::TfrmNatOperDePara* ui;

    void btnIncluirItemClick();
    void btnExcluirItemClick();
    void AtualizaGrade();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ConfiguraLookup(TDBZLookUpEdit* d, QLineEdit* chave, const QString& titulo);
    // Looks the typed number up; shows the description and keeps the key. False when not found.
    bool BuscaNumero(QLineEdit* numero, TDBZLookUpEdit* descricao, QLineEdit* chave);
    QList<orv::TDePara> m_pares;
};

extern TfrmNatOperDePara* frmNatOperDePara;
