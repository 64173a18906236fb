/*
 * Drives one product's stock from several threads and then checks the movement records left
 * behind. Each thread opens its own connection, waits for a shared start flag and loops over three
 * kinds of stock change, adding its outcomes to one result under a mutex. A change counts towards
 * the expected variation only when its call returns without throwing. The chain check runs on a
 * connection of the caller's choice and compares the recorded movements with one another and with
 * the product's stock.
 */
#include "support/EstoqueConcorrente.h"

#include "catalog/Estoque.h"
#include "catalog/Produtos.h"
#include "catalog/pesquisa/EntradaQuantitativa.h"
#include "foundation/BiblioBanco.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace orvteste {

namespace {

// One operation; returns what it moved.
double Opera(int tipo, int codPro, QSqlDatabase db) {
    switch (tipo) {
    case 0: {  // the product window's save: stock loaded, one more counted, saved with a reason
        const auto dados = orv::CarregaProduto(codPro, db);
        if (!dados) throw orv::EOrvalis(QStringLiteral("Produto não encontrado!"));
        orv::TProdutoCarregado c;
        c.CodPro = codPro;
        c.EstoqueAnterior = dados->value(QStringLiteral("ESTOQUE")).toDouble();
        c.CodProFabrAnterior = dados->value(QStringLiteral("CODPROFABR")).toString();
        c.CodFabrAnterior = dados->value(QStringLiteral("CODFABR")).toString();
        // The save takes the new total, not the difference: a product loaded with 10 is saved with
        // 11.
        orv::AlteraProduto(c, *dados, c.EstoqueAnterior + 1, QStringLiteral("CONTAGEM"), db);
        return 1;
    }
    case 1: {  // the stock count: "Acrescentar" 2
        orv::TContagem contagem(db);
        orv::TLinhaContagem l;
        l.CodPro = codPro;
        contagem.Linhas.push_back(l);
        contagem.Acrescenta(0, QStringLiteral("2"));
        return 2;
    }
    default:  // a sale of one unit
        // The lambda holds nothing but the stock change, so a repeated run adds nothing to the
        // tally: -1 is returned once.
        orv::RepeteEmConflito(db, [&] { orv::AlteraEstoque(codPro, QStringLiteral("VENDA PV 1"), -1, db); });
        return -1;
    }
}

}  // namespace

TResultadoConcorrencia MovimentaConcorrente(const orv::TParametrosConexao& p, int codPro, int estacoes,
                                            int operacoes, std::chrono::milliseconds duracao) {
    TResultadoConcorrencia r;
    QMutex mutex;
    std::atomic<bool> partida{false};
    QElapsedTimer relogio;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int e = 0; e < estacoes; ++e) {
        threads.emplace_back(QThread::create([&, e] {
            // Qt keeps connections by name for the whole process, so the thread id and station
            // number keep the stations from replacing one another's.
            const QString nome = QStringLiteral("concorrente-%1-%2").arg(quintptr(QThread::currentThreadId())).arg(e);
            {
                // This scope ends the QSqlDatabase handle before removeDatabase, which must not
                // run while a handle to the connection exists.
                QSqlDatabase db;
                try {
                    db = orv::AbreConexao(p, nome);
                } catch (const orv::EOrvalis& erro) {
                    QMutexLocker l(&mutex);
                    r.Erros << erro.Mensagem();
                    return;
                }
                while (!partida.load()) QThread::yieldCurrentThread();
                // A positive operacoes makes duracao irrelevant. Time is tested only between
                // operations, so the last one may end after the limit.
                for (int i = 0; operacoes > 0 ? i < operacoes : relogio.elapsed() < duracao.count(); ++i) {
                    QElapsedTimer t;
                    t.start();
                    double movido = 0;
                    bool recusada = false;
                    QString erro;
                    try {
                        // The station number shifts the cycle: station 0 runs 0, 1, 2 while
                        // station 1 runs 1, 2, 0, so different writers meet from the first round.
                        movido = Opera((i + e) % 3, codPro, db);
                    } catch (const orv::EOrvalis& x) {
                        if (x.Mensagem() == orv::kMsgConflito) recusada = true;
                        else erro = x.Mensagem();
                    } catch (const std::exception& x) {
                        erro = QString::fromUtf8(x.what());
                    }
                    // Read before the lock, so that waiting for the mutex is not counted as
                    // database time.
                    const qint64 ms = t.elapsed();
                    QMutexLocker l(&mutex);
                    r.MaiorEsperaMs = qMax(r.MaiorEsperaMs, ms);
                    if (recusada) ++r.Recusas;
                    else if (!erro.isEmpty()) r.Erros << erro;
                    else {
                        ++r.Operacoes;
                        // One station doing three operations without refusals expects 1 + 2 - 1 =
                        // 2.
                        r.VariacaoEsperada += movido;
                    }
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(nome);
        }));
        threads.back()->start();
    }
    // The clock must start before the flag is set, since the stations read it as soon as they are
    // released.
    relogio.start();
    partida.store(true);
    // The threads use this function's locals by reference, so all must end before the result is
    // read and returned.
    for (auto& t : threads) t->wait();
    r.Segundos = double(relogio.elapsed()) / 1000.0;
    return r;
}

// Stops at the first break found. The first movement has no predecessor, so only its own sum is
// checked; without movements the stock is not compared.
QString ConfereCorrente(int codPro, QSqlDatabase db) {
    QSqlQuery q = orv::ExecutaSQL(QStringLiteral("Select CodMov, QtdAnterior, QtdMov, QtdAtual From ProdutosMov "
                                                 "Where CodPro = ? Order By CodMov"),
                                  {codPro}, db);
    bool primeiro = true;
    double saldo = 0;
    int anterior = 0;
    while (q.next()) {
        const int cod = q.value(0).toInt();
        const double antes = q.value(1).toDouble(), mov = q.value(2).toDouble(), depois = q.value(3).toDouble();
        // After a movement 10 + 2 = 12, the next must start at 12; 11 would be reported. The
        // tolerance absorbs floating-point rounding.
        if (!primeiro && qAbs(antes - saldo) > 0.001)
            return QStringLiteral("movimento %1 começa em %2, o anterior (%3) terminou em %4")
                .arg(cod).arg(antes).arg(anterior).arg(saldo);
        if (qAbs(antes + mov - depois) > 0.001)
            return QStringLiteral("movimento %1 não soma: %2 + %3 <> %4").arg(cod).arg(antes).arg(mov).arg(depois);
        primeiro = false;
        saldo = depois;
        anterior = cod;
    }
    const double estoque =
        orv::ValorSQL(QStringLiteral("Select Estoque From Produtos Where CodPro = ?"), {codPro}, db).toDouble();
    if (!primeiro && qAbs(estoque - saldo) > 0.001)
        return QStringLiteral("o estoque é %1, o último movimento terminou em %2").arg(estoque).arg(saldo);
    return QString();
}

}  // namespace orvteste
