/*
 * Holds rows of one database table in memory, lets a form or grid edit them as a Qt table model,
 * and writes the changes back together. Define reads the table's structure and must come before
 * Abre, which fills the rows from a query. Edits act on the row at m_atual and move m_estado
 * between browsing, editing and inserting; Post and Cancel end an edit without touching the
 * database. AplicaAlteracoes then sends deletions, changes and new rows in one transaction. Each
 * row keeps Originais as the database gave it and Antes as it stood when the edit began.
 */
#include "foundation/CadastroDados.h"

#include "foundation/MensagensBanco.h"

#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QRegularExpression>

namespace orv {

TCadastroDados::TCadastroDados(QObject* parent) : QAbstractTableModel(parent) {}

// Takes columns, primary key and required flags from the database, and drops the rows and pending
// changes of an earlier use. An invalid db means the connection from zcnOrvalis. Labels start out
// as the column names.
void TCadastroDados::Define(const QString& tabela, QSqlDatabase db) {
    beginResetModel();
    m_db = db.isValid() ? db : zcnOrvalis();
    m_tabela = tabela.toUpper();
    m_campos = m_db.record(m_tabela);
    if (m_campos.isEmpty()) {
        // The reset is closed before the throw, because attached views expect each beginResetModel
        // to be matched.
        endResetModel();
        throw EBancoDados(QStringLiteral("Tabela %1 não encontrada!").arg(m_tabela), QString(), 0);
    }
    const QSqlIndex pk = m_db.primaryIndex(m_tabela);
    m_chave.clear();
    for (int i = 0; i < pk.count(); ++i) m_chave << pk.fieldName(i);
    m_rotulos.clear();
    m_obrigatorios.clear();
    for (int i = 0; i < m_campos.count(); ++i) {
        m_rotulos << m_campos.fieldName(i);
        m_obrigatorios.push_back(m_campos.field(i).requiredStatus() == QSqlField::Required);
    }
    m_linhas.clear();
    m_excluidas.clear();
    m_atual = -1;
    m_estado = TEstadoDados::Consulta;
    m_aberto = true;
    endResetModel();
}

// Replaces all rows, so changes not yet applied are lost. The select should bring the key columns:
// AplicaAlteracoes finds rows by their original key values, and a null key matches nothing.
void TCadastroDados::Abre(const QString& select, const QVariantMap& parametros) {
    // A read: the connection's read-only transaction, or the writer's when one is open, instead of
    // a read-write transaction committed for every record shown.
    TLeituraSQL q(select, parametros, m_db);
    beginResetModel();
    m_linhas.clear();
    m_excluidas.clear();
    const QSqlRecord r = q.Campos();
    std::vector<int> destino(size_t(r.count()));
    // Matches result columns to table columns by name, so the select may list them in any order. A
    // column the table lacks gets -1 and is skipped; a table column not selected stays null.
    for (int i = 0; i < r.count(); ++i) destino[size_t(i)] = m_campos.indexOf(r.fieldName(i));
    while (q.Proxima()) {
        TLinha l;
        l.Valores.assign(m_campos.count(), QVariant());
        for (int i = 0; i < r.count(); ++i)
            if (destino[size_t(i)] >= 0) l.Valores[size_t(destino[size_t(i)])] = q.Valor(i);
        // This copy is the reference for later: it shows which columns changed and what the
        // database should still hold when saving.
        l.Originais = l.Valores;
        m_linhas.push_back(l);
    }
    m_atual = m_linhas.empty() ? -1 : 0;
    m_estado = TEstadoDados::Consulta;
    endResetModel();
}

QMetaType::Type TCadastroDados::TipoCampo(const QString& campo) const {
    const int i = IndiceCampo(campo);
    return i < 0 ? QMetaType::UnknownType : QMetaType::Type(m_campos.field(i).metaType().id());
}

QString TCadastroDados::Rotulo(const QString& campo) const {
    const int i = IndiceCampo(campo);
    return i < 0 ? campo : m_rotulos[i];
}

void TCadastroDados::DefineRotulo(const QString& campo, const QString& rotulo) {
    const int i = IndiceCampo(campo);
    if (i >= 0) m_rotulos[i] = rotulo;
}

bool TCadastroDados::Obrigatorio(const QString& campo) const {
    const int i = IndiceCampo(campo);
    return i >= 0 && m_obrigatorios[i];
}

// The flag is only stored for callers to ask about; Post and AplicaAlteracoes do not test it.
void TCadastroDados::DefineObrigatorio(const QString& campo, bool obrigatorio) {
    const int i = IndiceCampo(campo);
    if (i >= 0) m_obrigatorios[i] = obrigatorio;
}

// Compares with Antes, not Originais, so it tells whether the current edit changed something. A
// row posted earlier and opened again starts as unmodified although it still waits to be saved.
bool TCadastroDados::Modificado() const {
    if (!EmEdicao() || m_atual < 0) return false;
    const TLinha& l = m_linhas[m_atual];
    for (size_t i = 0; i < l.Valores.size(); ++i)
        if (l.Valores[i] != l.Antes[i]) return true;
    return false;
}

// Counts rows, not columns. An edit enters the count only when Post marks the row, and deleted
// rows are counted from their own list.
int TCadastroDados::ChangeCount() const {
    int n = int(m_excluidas.size());
    for (const TLinha& l : m_linhas)
        if (l.Situacao != TSituacao::Inalterada) ++n;
    return n;
}

QVariant TCadastroDados::Valor(const QString& campo) const {
    const int i = IndiceCampo(campo);
    if (i < 0 || m_atual < 0) return {};
    return m_linhas[m_atual].Valores[i];
}

void TCadastroDados::DefineValor(const QString& campo, const QVariant& valor) {
    const int i = IndiceCampo(campo);
    if (i < 0 || m_atual < 0) return;
    // Writing a value opens the edit by itself, so Antes is saved before the first change and
    // Cancel can undo it. An unknown column or the lack of a current row is ignored.
    if (!EmEdicao()) Edit();
    m_linhas[m_atual].Valores[i] = valor;
    emit dataChanged(index(m_atual, i), index(m_atual, i));
}

void TCadastroDados::Append() {
    // A pending edit is posted first, as only one row can be in edit at a time.
    if (EmEdicao()) Post();
    beginInsertRows({}, Linhas(), Linhas());
    TLinha l;
    l.Valores.assign(m_campos.count(), QVariant());
    // Antes starts as blank as Valores, so a new row counts as modified once something is filled
    // in. Originais is not filled here; code that reads it has to leave new rows out.
    l.Antes = l.Valores;
    m_linhas.push_back(l);
    endInsertRows();
    m_atual = Linhas() - 1;
    m_estado = TEstadoDados::Insercao;
}

// Makes the present values the new starting point, so defaults put in after Append do not count as
// changes in Modificado. Cancel during an edit then returns to this point too.
void TCadastroDados::MarcaInicio() {
    if (EmEdicao()) m_linhas[m_atual].Antes = m_linhas[m_atual].Valores;
}

void TCadastroDados::Edit() {
    // A second call during an edit does nothing; otherwise it would replace Antes with half-edited
    // values.
    if (EmEdicao() || m_atual < 0) return;
    m_linhas[m_atual].Antes = m_linhas[m_atual].Valores;
    m_estado = TEstadoDados::Edicao;
}

void TCadastroDados::Post() {
    if (!EmEdicao()) return;
    // A new row stays Inserida when edited again before saving, so it still goes out as an INSERT.
    // A changed row stays Modificada even if its old values are typed back; AplicaAlteracoes then
    // finds no column to write and skips it.
    TLinha& l = m_linhas[m_atual];
    if (m_estado == TEstadoDados::Insercao)
        l.Situacao = TSituacao::Inserida;
    else if (l.Situacao == TSituacao::Inalterada && l.Valores != l.Originais)
        l.Situacao = TSituacao::Modificada;
    m_estado = TEstadoDados::Consulta;
}

void TCadastroDados::VaiPara(int linha) {
    // The current row cannot be left during an edit, since Post and Cancel act on m_atual; one of
    // them has to come first.
    if (EmEdicao() || linha < 0 || linha >= Linhas()) return;
    m_atual = linha;
}

void TCadastroDados::Cancel() {
    if (m_estado == TEstadoDados::Insercao) {
        beginRemoveRows({}, m_atual, m_atual);
        m_linhas.erase(m_linhas.begin() + m_atual);
        endRemoveRows();
        // The index is kept within the rows that remain: with 4 rows and the last one current,
        // removing it moves from 3 to 2. An empty table gives -1.
        m_atual = m_linhas.empty() ? -1 : std::min(m_atual, Linhas() - 1);
    } else if (m_estado == TEstadoDados::Edicao) {
        m_linhas[m_atual].Valores = m_linhas[m_atual].Antes;
        emit dataChanged(index(m_atual, 0), index(m_atual, NumCampos() - 1));
    }
    if (m_estado != TEstadoDados::Inativo) m_estado = TEstadoDados::Consulta;
}

void TCadastroDados::Delete() {
    if (m_atual < 0) return;
    if (m_estado == TEstadoDados::Insercao) {
        Cancel();
        return;
    }
    // The edit is undone first, so the row kept for deletion holds its values from before the
    // edit.
    if (m_estado == TEstadoDados::Edicao) Cancel();
    beginRemoveRows({}, m_atual, m_atual);
    TLinha l = m_linhas[m_atual];
    m_linhas.erase(m_linhas.begin() + m_atual);
    endRemoveRows();
    // A row never saved is unknown to the database and is simply forgotten; others wait in
    // m_excluidas for AplicaAlteracoes.
    if (l.Situacao != TSituacao::Inserida) m_excluidas.push_back(l);
    m_atual = m_linhas.empty() ? -1 : std::min(m_atual, Linhas() - 1);
}

// Clears the buffer only. Pending deletions go too, so the database rows stay as they are.
void TCadastroDados::EmptyDataSet() {
    beginResetModel();
    m_linhas.clear();
    m_excluidas.clear();
    m_atual = -1;
    if (m_estado != TEstadoDados::Inativo) m_estado = TEstadoDados::Consulta;
    endResetModel();
}

// Posts an open edit, then writes everything pending in one transaction. An error leaves before
// Confirma and before the marks are cleared, so the buffer keeps its changes and the save can be
// tried again.
void TCadastroDados::AplicaAlteracoes() {
    if (EmEdicao()) Post();
    if (ChangeCount() == 0) return;
    // Without a primary key an UPDATE could not name its row, so changed rows are refused before
    // anything is sent. New rows need no key to be found and pass.
    if (m_chave.isEmpty() && (!m_excluidas.empty() || ChangeCount() > int(m_excluidas.size())))
        for (const TLinha& l : m_linhas)
            if (l.Situacao == TSituacao::Modificada)
                throw EBancoDados(QStringLiteral("A tabela %1 não tem chave primária!").arg(m_tabela), QString(), 0);
    // Writes one placeholder per key column in the order of m_chave; callers must add the key
    // values in that same order.
    auto condicaoChave = [this](QStringList& partes) {
        for (const QString& k : m_chave) partes << k + QStringLiteral(" = ?");
        return partes.join(QStringLiteral(" AND "));
    };
    auto executa = [this](const QString& sql, const QVariantList& valores) {
        QSqlQuery q(m_db);
        if (!q.prepare(sql)) throw ErroBanco(q.lastError());
        for (const QVariant& v : valores) q.addBindValue(v);
        if (!q.exec()) throw ErroBanco(q.lastError());
        return q.numRowsAffected();
    };
    // A row that another workstation deleted, or whose changed columns it changed since the read,
    // is not written over: the whole save is refused.
    auto umaLinha = [](int linhas) {
        // Qt returns -1 when the number of affected rows is unknown, and that is refused like 0.
        if (linhas <= 0) throw EBancoDados(kMsgRegistroOutraEstacao, QString(), 0);
    };
    TTransacao t(m_db);
    // Deletions go first, so a new or changed row can take over a key or unique value that a
    // deleted row held.
    for (const TLinha& l : m_excluidas) {
        QStringList partes;
        QVariantList valores;
        for (const QString& k : m_chave) valores << l.Originais[IndiceCampo(k)];
        umaLinha(executa(QStringLiteral("DELETE FROM ") + m_tabela + QStringLiteral(" WHERE ") + condicaoChave(partes), valores));
    }
    for (const TLinha& l : m_linhas) {
        if (l.Situacao == TSituacao::Modificada) {
            QStringList sets;
            QVariantList valores;
            // Only changed columns are written, so two workstations that changed different columns
            // of one row do not overwrite each other.
            for (int i = 0; i < NumCampos(); ++i)
                if (l.Valores[i] != l.Originais[i]) {
                    sets << NomeCampo(i) + QStringLiteral(" = ?");
                    valores << l.Valores[i];
                }
            if (sets.isEmpty()) continue;
            // Values must follow the placeholders: new values, then key, then old values. With
            // NOME changed from A to B on ID 1, the statement is SET NOME = ? WHERE ID = ? AND
            // NOME IS NOT DISTINCT FROM ?, bound to B, 1 and A. The original key is used because
            // the key itself may have been edited.
            for (const QString& k : m_chave) valores << l.Originais[IndiceCampo(k)];
            QStringList partes;
            const QString chave = condicaoChave(partes);
            // The columns written still hold what was read (text blobs come as bytes and are not compared).
            QString antes;
            for (int i = 0; i < NumCampos(); ++i)
                if (l.Valores[i] != l.Originais[i] && l.Originais[i].typeId() != QMetaType::QByteArray) {
                    // Unlike "=", IS NOT DISTINCT FROM treats two nulls as equal, so a column that
                    // was null when read can still match.
                    antes += QStringLiteral(" AND ") + NomeCampo(i) + QStringLiteral(" IS NOT DISTINCT FROM ?");
                    valores << l.Originais[i];
                }
            umaLinha(executa(QStringLiteral("UPDATE ") + m_tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE ") + chave + antes,
                             valores));
        } else if (l.Situacao == TSituacao::Inserida) {
            QStringList nomes, marcas;
            QVariantList valores;
            // Null columns are left out, so the database can apply its own defaults. Values it
            // fills in that way are not read back into the buffer.
            for (int i = 0; i < NumCampos(); ++i)
                if (!l.Valores[i].isNull()) {
                    nomes << NomeCampo(i);
                    marcas << QStringLiteral("?");
                    valores << l.Valores[i];
                }
            executa(QStringLiteral("INSERT INTO ") + m_tabela + QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                    valores);
        }
    }
    t.Confirma();
    // Only after the commit do the saved values become the new originals, so the next save
    // compares against what was just written.
    m_excluidas.clear();
    for (TLinha& l : m_linhas) {
        l.Originais = l.Valores;
        l.Situacao = TSituacao::Inalterada;
    }
}

// A table has no child rows, so Qt expects 0 for a valid parent, here and in columnCount.
int TCadastroDados::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : Linhas(); }
int TCadastroDados::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : NumCampos(); }

QVariant TCadastroDados::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    // Display and edit roles both get the raw value; any formatting is left to the view.
    return m_linhas[i.row()].Valores[i.column()];
}

QVariant TCadastroDados::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= NumCampos())
        return QAbstractTableModel::headerData(section, o, role);
    return m_rotulos[section];
}

bool TCadastroDados::setData(const QModelIndex& i, const QVariant& v, int role) {
    if (!i.isValid() || role != Qt::EditRole) return false;
    // DefineValor writes to the current row, so the cell's row becomes current first. Typing in a
    // grid thus opens an edit just as a form does.
    m_atual = i.row();
    DefineValor(NomeCampo(i.column()), v);
    return true;
}

// Picks the words for a failed save from the most specific to the least: the text registered for
// the constraint, then one for the kind of refusal, and last the error's own message. With
// exclusao set, a broken reference is explained as related records that still exist.
QString MensagemReconciliacao(const EBancoDados& erro, bool exclusao) {
    const TRecusa r = AnalisaRecusa(erro.TextoServidor(), erro.Codigo());
    const QString daTabela = MensagemRestricao(r.Restricao, r.Tipo == TTipoRecusa::Referenciada);
    if (!daTabela.isEmpty()) return daTabela;
    if (r.Tipo == TTipoRecusa::Duplicada) return QStringLiteral("Não é possível incluir valores duplicados!");
    if (exclusao && (r.Tipo == TTipoRecusa::Referenciada || r.Tipo == TTipoRecusa::FaltaReferencia))
        return QStringLiteral("Não é possível efetuar esta operação! Existe \nmovimentação relacionada com este registro!");
    // Another workstation changed or holds the row the buffer saves: the registry's own words.
    if (r.Tipo == TTipoRecusa::Conflito) return kMsgRegistroOutraEstacao;
    return erro.Mensagem();
}

}  // namespace orv
