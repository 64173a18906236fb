#pragma once
// TDBZLookUpEdit: the code-or-name field. The user types the beginning of a name and presses
// Enter; the edit runs a SELECT of ListFields from TableName where LookUpField like the typed text,
// takes a single match at once or shows the matches in TfrmDbzLookupEditForm, and puts the chosen
// row's LookUpField into itself and its ReturnField into the companion edit named EditName.
// SearchByReturnField goes the other way, from the code in the companion edit to the name.
//
// Table and field names come from code (the window's .ui or constructor), never from typed text:
// the typed pattern is always the bound parameter :StrParam.
//
//   dbleDescFabr->setTableName("FABRICANTES");
//   dbleDescFabr->setLookUpField("DESCFABR");
//   dbleDescFabr->setListFields({"DESCFABR", "CODFABR"});
//   dbleDescFabr->setReturnField("CODFABR");
//   dbleDescFabr->setEditName("edtCodFabr");
//   dbleDescFabr->OnSelect = [](auto*, const QString&, QString& nome, QString& codigo) { ... };
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QVariantMap>
#include <QStringList>
#include <functional>
#include <memory>

namespace orv {
class EOrvalis;
}

class TfrmDbzLookupEditForm;

class TDBZLookUpEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool AlwaysShowWindow MEMBER m_alwaysShowWindow)
    Q_PROPERTY(QString TableName READ TableName WRITE setTableName)
    Q_PROPERTY(QString LookUpField READ LookUpField WRITE setLookUpField)
    Q_PROPERTY(QStringList ListFields READ ListFields WRITE setListFields)
    Q_PROPERTY(QString ReturnField READ ReturnField WRITE setReturnField)
    Q_PROPERTY(QString SortField READ SortField WRITE setSortField)
    Q_PROPERTY(QString EditName READ EditName WRITE setEditName)
    Q_PROPERTY(int FilterOption READ FilterOptionInt WRITE setFilterOptionInt)
    Q_PROPERTY(int Style READ StyleInt WRITE setStyleInt)
    Q_PROPERTY(int Mode READ ModeInt WRITE setModeInt)
    Q_PROPERTY(int LookUpWindowHeight MEMBER m_lookUpWindowHeight)
    Q_PROPERTY(int LookUpWindowWidth MEMBER m_lookUpWindowWidth)
    Q_PROPERTY(QString LookUpWindowCaption MEMBER m_lookUpWindowCaption)
    Q_PROPERTY(QString MessageNotFound MEMBER m_messageNotFound)
    Q_PROPERTY(QStringList DisplayFormats MEMBER m_displayFormats)
    Q_PROPERTY(QStringList ColTitles MEMBER m_colTitles)

public:
    enum TStyle { stDropDown, stLookUpWindow };
    enum TMode { mdSearchOnEnterKey, mdSearchOnExit, mdSearchOnChange };
    enum TFilterOption { foBeginWith, foEndWith, foBetween };
    enum TLWOption { lwoShowButtons = 1, lwoShowLookUpEdit = 2, lwoAutoSize = 4 };
    enum TGridOption { goTitles = 1, goIndicator = 2, goColLines = 4, goRowLines = 8, goRowSelect = 16,
                       goAlwaysShowSelection = 32 };

    // Events. MethodName is "DoLookUp" or "SearchByReturnField".
    std::function<void(TDBZLookUpEdit*, const QString& MethodName, bool& Execute)> OnStart;
    std::function<void(TDBZLookUpEdit*, const QString& MethodName, QStringList& QueryLines, QString& StrParam)> OnSendQuery;
    std::function<void(TDBZLookUpEdit*, QSqlQueryModel* Query)> OnEndQuery;
    std::function<void(TDBZLookUpEdit*, const orv::EOrvalis& ObjError)> OnError;
    std::function<void(TDBZLookUpEdit*)> OnNotFound;
    std::function<void(TDBZLookUpEdit*, const QString& MethodName, QString& LookUpFieldValue, QString& ReturnFieldValue)> OnSelect;
    std::function<void(TDBZLookUpEdit*)> OnAbort;
    std::function<void(QSqlQueryModel* DataSet)> AfterOpen;

    explicit TDBZLookUpEdit(QWidget* parent = nullptr);
    ~TDBZLookUpEdit() override;

    QString TableName() const { return m_tableName; }
    void setTableName(const QString& v);
    QString LookUpField() const { return m_lookUpField; }
    void setLookUpField(const QString& v);
    QStringList ListFields() const { return m_listFields; }
    void setListFields(const QStringList& v) { m_listFields = v; }
    QString ReturnField() const { return m_returnField; }
    void setReturnField(const QString& v);
    QString SortField() const { return m_sortField; }
    void setSortField(const QString& v);
    QString EditName() const { return m_editName; }
    void setEditName(const QString& v) { m_editName = v; }
    TFilterOption FilterOption() const { return m_filterOption; }
    void setFilterOption(TFilterOption v) { m_filterOption = v; }
    TStyle Style() const { return m_style; }
    void setStyle(TStyle v) { m_style = v; }
    TMode Mode() const { return m_mode; }
    void setMode(TMode v) { m_mode = v; }
    bool AlwaysShowWindow() const { return m_alwaysShowWindow; }
    void setAlwaysShowWindow(bool v) { m_alwaysShowWindow = v; }
    int LookUpWindowOptions() const { return m_lwOptions; }
    void setLookUpWindowOptions(int v) { m_lwOptions = v; }
    int GridOptions() const { return m_gridOptions; }
    void setGridOptions(int v) { m_gridOptions = v; }
    int LookUpWindowHeight() const { return m_lookUpWindowHeight; }
    void setLookUpWindowHeight(int v) { m_lookUpWindowHeight = v; }
    int LookUpWindowWidth() const { return m_lookUpWindowWidth; }
    void setLookUpWindowWidth(int v) { m_lookUpWindowWidth = v; }
    QString LookUpWindowCaption() const { return m_lookUpWindowCaption; }
    void setLookUpWindowCaption(const QString& v) { m_lookUpWindowCaption = v; }
    QString MessageNotFound() const { return m_messageNotFound; }
    void setMessageNotFound(const QString& v) { m_messageNotFound = v; }
    QStringList DisplayFormats() const { return m_displayFormats; }
    void setDisplayFormats(const QStringList& v) { m_displayFormats = v; }
    QStringList ColTitles() const { return m_colTitles; }
    void setColTitles(const QStringList& v) { m_colTitles = v; }
    // The connection; setting it learns whether ReturnField holds text (compared as text) or a number.
    QSqlDatabase ZConection() const { return m_db; }
    void setZConection(QSqlDatabase db);

    // Named parameters of a statement the window writes in OnSendQuery (":pCodigo" as "pCodigo"),
    // bound like StrParam, so that every value typed elsewhere on the window stays out of the SQL.
    QVariantMap Params;
    // The chosen row while OnSelect runs, for the columns other than the lookup and return fields.
    QSqlRecord RegistroEscolhido() const;

    bool Found() const { return m_found; }
    bool Aborted() const { return m_aborted; }
    bool ReturnFieldIsText() const { return m_returnFieldIsText; }
    QSqlQueryModel* Query() const { return m_query; }
    // The SELECT of the last search, as it was sent to the database.
    QString UltimoSQL() const { return m_ultimoSQL; }
    TfrmDbzLookupEditForm* ListWindow() const;

    void DoLookUp(const QString& Texto);
    bool SearchByReturnField();
    void ExecuteLookUp();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int FilterOptionInt() const { return m_filterOption; }
    void setFilterOptionInt(int v) { m_filterOption = TFilterOption(v); }
    int StyleInt() const { return m_style; }
    void setStyleInt(int v) { m_style = TStyle(v); }
    int ModeInt() const { return m_mode; }
    void setModeInt(int v) { m_mode = TMode(v); }

    void AcrescentaEmListFields(const QString& campo);
    bool EmListFields(const QString& campo) const;
    QString Tabela() const;
    QWidget* EditCompanheiro() const;
    void DefineTexto(const QString& t);
    void DefineTextoCompanheiro(const QString& t);
    void Abre(const QStringList& linhas, const QVariant& parametro, bool temParametro);
    void MostraNaoEncontrado();
    void MostraErro(const orv::EOrvalis& e);
    void RecriaJanela();
    void EscolhaFeita(int resultado);
    QString ValorCampo(int linha, const QString& campo) const;

    QSqlDatabase m_db;
    QString m_tableName, m_lookUpField, m_returnField, m_sortField, m_editName;
    QStringList m_listFields;
    TFilterOption m_filterOption = foBeginWith;
    TStyle m_style = stLookUpWindow;
    TMode m_mode = mdSearchOnEnterKey;
    bool m_alwaysShowWindow = false;
    int m_lwOptions = lwoShowButtons | lwoShowLookUpEdit;
    int m_gridOptions = goRowSelect;
    int m_lookUpWindowHeight = 105;
    int m_lookUpWindowWidth = 400;
    QString m_lookUpWindowCaption, m_messageNotFound;
    QStringList m_displayFormats, m_colTitles;

    QSqlQueryModel* m_query;
    QString m_ultimoSQL;
    bool m_found = false;
    bool m_aborted = false;
    bool m_escolhendo = false;   // our modal list is running
    bool m_buscaNaMudanca = true;
    bool m_execute = true;
    bool m_returnFieldIsText = false;
    int m_linhaEscolhida = 0;
};
