/*
 * Runs a change over many product codes in blocks, inside one transaction, and starts the whole
 * pass again when another workstation's work clashes with it. What a failed pass teaches is kept
 * in a list of suspect code ranges, which the next pass goes through one product at a time. The
 * small text functions build the SQL pieces and the message that callers use around such a run.
 */
#include "pricing/AlteracaoEmBlocos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"

#include <QRandomGenerator>
#include <QThread>
#include <QStringList>

namespace orv {

// The count in front covers the whole list: 15 products give 12 named and " e mais 3". An empty
// list gives empty text.
QString TextoProdutosEmUso(const QList<TProdutoEmUso>& l) {
    if (l.isEmpty()) return QString();
    constexpr int kNomeados = 12;
    QStringList nomes;
    for (int i = 0; i < l.size() && i < kNomeados; ++i)
        nomes << (l[i].Usuario.isEmpty() ? QString::number(l[i].CodPro)
                                         : QStringLiteral("%1 (%2)").arg(l[i].CodPro).arg(l[i].Usuario));
    QString t = QStringLiteral("%1 produto(s) em alteração em outra janela não foram alterados: ").arg(l.size()) +
                nomes.join(QStringLiteral(", "));
    if (l.size() > kNomeados) t += QStringLiteral(" e mais %1").arg(l.size() - kNomeados);
    return t + QLatin1Char('.');
}

// The outer brackets keep the or together when the caller joins this with and. The true form holds
// one mark, so ValoresLivre must be called with the same flag. A null TravaProd counts as free.
QString CondicaoLivre(bool aceitaDoUsuario) {
    return aceitaDoUsuario ? QStringLiteral("(coalesce(TravaProd, 'N') <> 'S' or UsuarioAtivo = ?)")
                           : QStringLiteral("coalesce(TravaProd, 'N') <> 'S'");
}

QVariantList ValoresLivre(bool aceitaDoUsuario) {
    return aceitaDoUsuario ? QVariantList{UsuarioAtual} : QVariantList{};
}

QString Marcas(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i) m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

namespace {

// Both ends are inclusive; 0 and 0 stand for no block started yet.
struct TFaixa {
    int De = 0, Ate = 0;
};

bool NaFaixa(const QList<TFaixa>& faixas, int cod) {
    for (const TFaixa& f : faixas)
        if (cod >= f.De && cod <= f.Ate) return true;
    return false;
}

}  // namespace

// The loop ends only by return or throw. With 4500 codes and a size of 2000, a pass runs blocks of
// 2000, 2000 and 500.
TResultadoBlocos AlteraEmBlocos(const std::function<QList<int>()>& codigos, int tamanho,
                                const std::function<int(const QList<int>&)>& bloco, QSqlDatabase db, TAndamento* andamento,
                                const std::function<void()>& depois) {
    // A size of 0 or less would keep the block loop from advancing.
    const int porBloco = qMax(1, tamanho);
    // Blocks that met another workstation's hold: gone through product by product from then on.
    QList<TFaixa> suspeitas;
    for (int tentativa = 1;; ++tentativa) {
        int emCurso = 0;          // the product of the statement running (0: a block)
        TFaixa blocoEmCurso;
        bool propria = false;
        try {
            if (andamento) andamento->VerificaCancelamento();
            TTransacao t(db);
            propria = t.Iniciou();
            // Read again on each attempt, inside the new transaction, so the list and the totals
            // in r start afresh.
            const QList<int> todos = codigos();
            TResultadoBlocos r;
            r.Produtos = int(todos.size());
            if (andamento) andamento->Inicia(r.Produtos);
            auto roda = [&](const QList<int>& parte, int unico) {
                if (andamento) {
                    andamento->VerificaCancelamento();
                    andamento->Comando(unico != 0 ? unico : -1);
                }
                emCurso = unico;
                r.Alterados += bloco(parte);
                if (andamento) andamento->FimComando();
            };
            for (int i = 0; i < todos.size(); i += porBloco) {
                const QList<int> parte = todos.mid(i, porBloco);
                blocoEmCurso = {parte.first(), parte.last()};
                // Block limits can shift when the codes are read again, so either end falling in a
                // suspect range is enough.
                if (NaFaixa(suspeitas, parte.first()) || NaFaixa(suspeitas, parte.last())) {
                    for (int k = 0; k < parte.size(); ++k) {
                        roda({parte[k]}, parte[k]);
                        if (andamento) andamento->Avanca(i + k + 1);
                    }
                } else {
                    roda(parte, 0);
                }
                if (andamento) andamento->Avanca(i + int(parte.size()));
            }
            if (andamento) andamento->Comando(-1);
            if (depois) depois();
            t.Confirma();
            if (andamento) andamento->FimComando();
            return r;
        } catch (const EBancoDados& e) {
            if (andamento) andamento->FimComando();
            // A transaction the caller opened is left for the caller to undo.
            if (propria) DesfazTransacao(db);
            // Cancelling comes first: a database error after it is reported as ECancelado,
            // whatever its cause.
            if (andamento && andamento->Cancelado()) throw ECancelado();
            if (!ConflitoConcorrencia(e)) throw;
            if (!propria || (!andamento && tentativa >= kTentativasConflito)) throw EOrvalis(kMsgConflito);
            // A clash on a single product names the one to wait for; a clash on a block only marks
            // its range for the next pass.
            if (emCurso != 0) {
                if (andamento) andamento->Aguarda(emCurso);
            } else if (blocoEmCurso.De != 0 || blocoEmCurso.Ate != 0) {
                suspeitas << blocoEmCurso;
            }
        } catch (...) {
            if (andamento) andamento->FimComando();
            throw;
        }
        // The other workstation's transaction is usually short: a pause, different on each side.
        const int pausa = int(20 + QRandomGenerator::global()->bounded(20 * qMin(tentativa, 10)));
        // The pause is 20 to 39 ms after the first attempt and grows to at most 219 ms from the
        // tenth on.
        if (andamento) {
            andamento->Pausa(pausa);
            andamento->VerificaCancelamento();
        } else {
            QThread::msleep(ulong(pausa));
        }
    }
}

}  // namespace orv
