#include "foundation/CadastroDados.h"

#include "foundation/BiblioBanco.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QRegularExpression>

namespace orv {

TCadastroDados::TCadastroDados(QObject* parent) : QAbstractTableModel(parent) {}

void TCadastroDados::Define(const QString& tabela, QSqlDatabase db) {
    beginResetModel();
    m_db = db.isValid() ? db : zcnOrvalis();
    m_tabela = tabela.toUpper();
    m_campos = m_db.record(m_tabela);
    if (m_campos.isEmpty()) {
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

void TCadastroDados::Abre(const QString& select, const QVariantMap& parametros) {
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(select)) throw ErroBanco(q.lastError());
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
    if (!q.exec()) throw ErroBanco(q.lastError());
    beginResetModel();
    m_linhas.clear();
    m_excluidas.clear();
    const QSqlRecord r = q.record();
    while (q.next()) {
        TLinha l;
        l.Valores.assign(m_campos.count(), QVariant());
        for (int i = 0; i < r.count(); ++i) {
            const int c = m_campos.indexOf(r.fieldName(i));
            if (c >= 0) l.Valores[c] = q.value(i);
        }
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

void TCadastroDados::DefineObrigatorio(const QString& campo, bool obrigatorio) {
    const int i = IndiceCampo(campo);
    if (i >= 0) m_obrigatorios[i] = obrigatorio;
}

bool TCadastroDados::Modificado() const {
    if (!EmEdicao() || m_atual < 0) return false;
    const TLinha& l = m_linhas[m_atual];
    for (size_t i = 0; i < l.Valores.size(); ++i)
        if (l.Valores[i] != l.Antes[i]) return true;
    return false;
}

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
    if (!EmEdicao()) Edit();
    m_linhas[m_atual].Valores[i] = valor;
    emit dataChanged(index(m_atual, i), index(m_atual, i));
}

void TCadastroDados::Append() {
    if (EmEdicao()) Post();
    beginInsertRows({}, Linhas(), Linhas());
    TLinha l;
    l.Valores.assign(m_campos.count(), QVariant());
    l.Antes = l.Valores;
    m_linhas.push_back(l);
    endInsertRows();
    m_atual = Linhas() - 1;
    m_estado = TEstadoDados::Insercao;
}

void TCadastroDados::MarcaInicio() {
    if (EmEdicao()) m_linhas[m_atual].Antes = m_linhas[m_atual].Valores;
}

void TCadastroDados::Edit() {
    if (EmEdicao() || m_atual < 0) return;
    m_linhas[m_atual].Antes = m_linhas[m_atual].Valores;
    m_estado = TEstadoDados::Edicao;
}

void TCadastroDados::Post() {
    if (!EmEdicao()) return;
    TLinha& l = m_linhas[m_atual];
    if (m_estado == TEstadoDados::Insercao)
        l.Situacao = TSituacao::Inserida;
    else if (l.Situacao == TSituacao::Inalterada && l.Valores != l.Originais)
        l.Situacao = TSituacao::Modificada;
    m_estado = TEstadoDados::Consulta;
}

void TCadastroDados::VaiPara(int linha) {
    if (EmEdicao() || linha < 0 || linha >= Linhas()) return;
    m_atual = linha;
}

void TCadastroDados::Cancel() {
    if (m_estado == TEstadoDados::Insercao) {
        beginRemoveRows({}, m_atual, m_atual);
        m_linhas.erase(m_linhas.begin() + m_atual);
        endRemoveRows();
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
    if (m_estado == TEstadoDados::Edicao) Cancel();
    beginRemoveRows({}, m_atual, m_atual);
    TLinha l = m_linhas[m_atual];
    m_linhas.erase(m_linhas.begin() + m_atual);
    endRemoveRows();
    if (l.Situacao != TSituacao::Inserida) m_excluidas.push_back(l);
    m_atual = m_linhas.empty() ? -1 : std::min(m_atual, Linhas() - 1);
}

void TCadastroDados::EmptyDataSet() {
    beginResetModel();
    m_linhas.clear();
    m_excluidas.clear();
    m_atual = -1;
    if (m_estado != TEstadoDados::Inativo) m_estado = TEstadoDados::Consulta;
    endResetModel();
}

void TCadastroDados::AplicaAlteracoes() {
    if (EmEdicao()) Post();
    if (ChangeCount() == 0) return;
    if (m_chave.isEmpty() && (!m_excluidas.empty() || ChangeCount() > int(m_excluidas.size())))
        for (const TLinha& l : m_linhas)
            if (l.Situacao == TSituacao::Modificada)
                throw EBancoDados(QStringLiteral("A tabela %1 não tem chave primária!").arg(m_tabela), QString(), 0);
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
        if (linhas <= 0) throw EBancoDados(kMsgRegistroOutraEstacao, QString(), 0);
    };
    TTransacao t(m_db);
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
            for (int i = 0; i < NumCampos(); ++i)
                if (l.Valores[i] != l.Originais[i]) {
                    sets << NomeCampo(i) + QStringLiteral(" = ?");
                    valores << l.Valores[i];
                }
            if (sets.isEmpty()) continue;
            for (const QString& k : m_chave) valores << l.Originais[IndiceCampo(k)];
            QStringList partes;
            const QString chave = condicaoChave(partes);
            // The columns written still hold what was read (text blobs come as bytes and are not compared).
            QString antes;
            for (int i = 0; i < NumCampos(); ++i)
                if (l.Valores[i] != l.Originais[i] && l.Originais[i].typeId() != QMetaType::QByteArray) {
                    antes += QStringLiteral(" AND ") + NomeCampo(i) + QStringLiteral(" IS NOT DISTINCT FROM ?");
                    valores << l.Originais[i];
                }
            umaLinha(executa(QStringLiteral("UPDATE ") + m_tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                                 QStringLiteral(" WHERE ") + chave + antes,
                             valores));
        } else if (l.Situacao == TSituacao::Inserida) {
            QStringList nomes, marcas;
            QVariantList valores;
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
    m_excluidas.clear();
    for (TLinha& l : m_linhas) {
        l.Originais = l.Valores;
        l.Situacao = TSituacao::Inalterada;
    }
}

int TCadastroDados::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : Linhas(); }
int TCadastroDados::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : NumCampos(); }

QVariant TCadastroDados::data(const QModelIndex& i, int role) const {
    if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return m_linhas[i.row()].Valores[i.column()];
}

QVariant TCadastroDados::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= NumCampos())
        return QAbstractTableModel::headerData(section, o, role);
    return m_rotulos[section];
}

bool TCadastroDados::setData(const QModelIndex& i, const QVariant& v, int role) {
    if (!i.isValid() || role != Qt::EditRole) return false;
    m_atual = i.row();
    DefineValor(NomeCampo(i.column()), v);
    return true;
}

namespace {
// A trigger's exception comes as "exception N", the exception's name, its message and where it was
// raised, as separate lines of the server's text: only the message is the system's own words.
// Cutting a fixed number of characters off the front would leave the name and the trigger line in.
QString TextoExcecao(const QString& texto) {
    static const QRegularExpression separador(QStringLiteral("\\s*(?:\\r?\\n|\\s-\\s)-?\\s*"));
    static const QRegularExpression nome(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    QStringList partes = texto.split(separador, Qt::SkipEmptyParts);
    QStringList mensagem;
    for (int i = 0; i < partes.size(); ++i) {
        const QString p = partes[i].trimmed();
        if (p.startsWith(QLatin1String("exception "), Qt::CaseInsensitive) && i == 0) continue;
        if (i <= 1 && nome.match(p).hasMatch() && partes.size() > 2) continue;
        if (p.startsWith(QLatin1String("At trigger")) || p.startsWith(QLatin1String("At procedure")) ||
            p.startsWith(QLatin1String("At block")) || p.startsWith(QLatin1String("At function")))
            break;
        mensagem << p;
    }
    return mensagem.isEmpty() ? texto.mid(12) : mensagem.join(QLatin1Char(' '));
}
}  // namespace

QString MensagemReconciliacao(const EBancoDados& erro, bool exclusao) {
    const QString texto = erro.TextoServidor().isEmpty() ? erro.Mensagem() : erro.TextoServidor();
    const QString maiusc = texto.toUpper();
    if (maiusc.contains(QLatin1String("UNIQUE INDEX")) || maiusc.contains(QLatin1String("PRIMARY OR UNIQUE KEY")))
        return QStringLiteral("Não é possível incluir valores duplicados!\nMensagem:\n") + texto;
    if (maiusc.contains(QLatin1String("FOREIGN KEY")) && exclusao)
        return QStringLiteral("Não é possível efetuar esta operação! Existe \nmovimentação relacionada com este registro!\nMensagem:\n") + texto;
    if (maiusc.contains(QLatin1String("EXCEPTION"))) return TextoExcecao(texto);
    if (maiusc.contains(QLatin1String("CONCURRENT")) || maiusc.contains(QLatin1String("DEADLOCK"))) return kMsgRegistroOutraEstacao;
    return texto;
}

}  // namespace orv
