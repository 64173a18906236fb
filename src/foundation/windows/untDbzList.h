#pragma once
// TDBZList: a SELECT that knows how to show itself in the generic list window TfrmLista.
// A registry window keeps one (as a rule `dblLista`) and its "Listar" calls ExecutaLista():
//
//   dblLista = new TDBZList(this);
//   dblLista->SQL = {"Select CodMon, DesMon from Montadoras", "Order by DesMon"};
//   dblLista->setCaption("Montadoras");
//   dblLista->DisplayLabels = {"Código", "Descrição"};
//   dblLista->PrintHeader = {"BRENHOLD", "Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE", "LISTAGEM DE MONTADORAS"};
//   dblLista->OnSelect = [this](TDBZList* l) { edtCodigo->setText(l->Valor("CODMON").toString()); };
//   dblLista->ExecutaLista();
//
// While the window is open the chosen row, the filter and the order live in Dados(); when it closes
// the SQL lines are exactly those given before the listing.
#include "foundation/ModeloLista.h"

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class TDBZList : public QObject {
    Q_OBJECT
public:
    enum TSubSetGridOptions { sgoTitles = 1, sgoIndicator = 2, sgoColLines = 4, sgoRowLines = 8, sgoRowSelect = 16,
                              sgoAlwaysShowSelection = 32 };

    explicit TDBZList(QObject* parent = nullptr);
    ~TDBZList() override;

    QStringList SQL;
    QVariantMap Params;  // named parameters of the SELECT, ":pCodigo" as "pCodigo"
    QSqlDatabase Connection;  // invalid: the shared zcnOrvalis

    QString Caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }
    int WindowWidth() const { return m_windowWidth; }
    void setWindowWidth(int w) { m_windowWidth = w <= 430 ? 431 : w; }
    int WindowHeight() const { return m_windowHeight; }
    void setWindowHeight(int h) { m_windowHeight = h < 260 ? 260 : h; }
    bool WindowMaximized = true;
    bool ShowToolBar = true;
    QStringList DisplayLabels;
    QStringList DisplayFormats;
    QFont PrintHeaderFont;
    QFont PrintDetailFont;
    QStringList PrintHeader;
    QImage PrintImage;
    int GridOptions = sgoTitles | sgoColLines | sgoRowSelect | sgoAlwaysShowSelection;

    std::function<void(TDBZList*)> OnSendQuery;
    std::function<void(TDBZList*)> OnEndQuery;
    std::function<void(TDBZList*)> OnNotFound;
    std::function<void(TDBZList*)> OnSelect;
    std::function<void(TDBZList*, const std::exception& ObjError)> OnError;
    std::function<void(TDBZList*)> OnAbort;
    std::function<void(TDBZList*)> OnPrint;

    // Shows the list window modally; QDialog::Accepted when a row was chosen.
    int ExecutaLista();

    orv::TModeloLista* Dados() const { return m_dados; }
    // The current row of the open listing (OnSelect reads the chosen row through these).
    int LinhaAtual() const { return m_linhaAtual; }
    void DefineLinhaAtual(int linha) { m_linhaAtual = linha; }
    QVariant Valor(const QString& campo) const;

private:
    QString m_caption;
    int m_windowWidth = 431;
    int m_windowHeight = 260;
    orv::TModeloLista* m_dados;
    int m_linhaAtual = -1;
};
