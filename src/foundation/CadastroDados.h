#pragma once
// The record buffer of a registry window: rows of one table read by a SELECT, edited in memory
// (insert, edit, delete, post, cancel) and written to the database only by AplicaAlteracoes, all
// changes in one transaction. Keys of UPDATE and DELETE are the table's primary key as it was read.
//
//   TCadastroDados d;
//   d.Define("MONTADORAS");
//   d.Append(); d.DefineValor("CODMON", 1); d.DefineValor("DESMON", "VW"); d.Post();
//   d.AplicaAlteracoes();                         // throws EBancoDados; nothing written then
//   QString m = MensagemReconciliacao(erro, true); // the Portuguese text for a refusal
#include "foundation/Erros.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace orv {

// A save refused because the row was deleted or its changed columns were changed elsewhere since it was read.
inline const QString kMsgRegistroOutraEstacao =
    QStringLiteral("O registro foi alterado ou excluído em outra estação depois de carregado!\r\nNada foi gravado: carregue-o novamente.");

enum class TEstadoDados { Inativo, Consulta, Edicao, Insercao };

class TCadastroDados : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TCadastroDados(QObject* parent = nullptr);

    // Table (from code) whose columns, required flags and primary key the buffer takes.
    void Define(const QString& tabela, QSqlDatabase db = QSqlDatabase());
    QString Tabela() const { return m_tabela; }
    // Reads rows; the SELECT's columns are matched to the table's by name. Throws EBancoDados.
    void Abre(const QString& select, const QVariantMap& parametros = {});
    bool Aberto() const { return m_aberto; }

    int NumCampos() const { return m_campos.count(); }
    QString NomeCampo(int i) const { return m_campos.fieldName(i); }
    int IndiceCampo(const QString& nome) const { return m_campos.indexOf(nome); }
    QMetaType::Type TipoCampo(const QString& campo) const;
    QString Rotulo(const QString& campo) const;
    void DefineRotulo(const QString& campo, const QString& rotulo);
    bool Obrigatorio(const QString& campo) const;
    void DefineObrigatorio(const QString& campo, bool obrigatorio);

    int Linhas() const { return int(m_linhas.size()); }
    int LinhaAtual() const { return m_atual; }
    TEstadoDados Estado() const { return m_estado; }
    bool EmEdicao() const { return m_estado == TEstadoDados::Edicao || m_estado == TEstadoDados::Insercao; }
    // The current record differs from what it was when editing began.
    bool Modificado() const;
    // Changes posted or deleted but not yet applied.
    int ChangeCount() const;

    QVariant Valor(const QString& campo) const;
    // Puts the current record in edit mode when it was not.
    void DefineValor(const QString& campo, const QVariant& valor);

    // The current record's values as they stand count as its starting point (defaults of a new record).
    void MarcaInicio();
    // Makes a row current (the grid's selection); ignored while a row is being edited.
    void VaiPara(int linha);
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void EmptyDataSet();
    // Writes every pending change in one transaction; on failure nothing is written and the
    // buffer stays as it was. Throws EBancoDados.
    void AplicaAlteracoes();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Column titles are the fields' labels (DefineRotulo), so a grid over the buffer reads as the window's fields.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    enum class TSituacao { Inalterada, Inserida, Modificada };
    struct TLinha {
        std::vector<QVariant> Valores, Originais, Antes;  // Antes: the values when editing began
        TSituacao Situacao = TSituacao::Inalterada;
    };
    QSqlDatabase m_db;
    QString m_tabela;
    QSqlRecord m_campos;
    QStringList m_chave;
    QStringList m_rotulos;
    std::vector<bool> m_obrigatorios;
    std::vector<TLinha> m_linhas;
    std::vector<TLinha> m_excluidas;
    int m_atual = -1;
    TEstadoDados m_estado = TEstadoDados::Inativo;
    bool m_aberto = false;
};

// The registry window's text for a database refusal: the constraint's words, duplicates, related
// movement on delete, or the system's words for the refusal; never the server's text.
QString MensagemReconciliacao(const EBancoDados& erro, bool exclusao);

}  // namespace orv
