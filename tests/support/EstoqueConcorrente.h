#pragma once
// Several workstations moving one product at once, each on its own connection and thread, through
// the three stock writers that meet on one product: the product save, the stock count and a sale.
// Shared by the concurrency test and the stock benchmark.
#include "foundation/Conexao.h"

#include <QStringList>
#include <chrono>

namespace orvteste {

struct TResultadoConcorrencia {
    int Operacoes = 0;        // operations that committed
    int Recusas = 0;          // refused with the system's conflict message, nothing written
    QStringList Erros;        // anything else: a fault
    double VariacaoEsperada = 0;  // the sum of what the committed operations moved
    qint64 MaiorEsperaMs = 0;     // the longest single operation, waits and retries included
    double Segundos = 0;
};

// Each of `estacoes` threads opens its own connection with `p` and cycles through the product save
// (+1), the stock count ("Acrescentar" 2) and a sale (-1) on product codPro, until `operacoes`
// operations per station are done or, with operacoes 0, until `duracao` has passed.
TResultadoConcorrencia MovimentaConcorrente(const orv::TParametrosConexao& p, int codPro, int estacoes,
                                            int operacoes, std::chrono::milliseconds duracao);

// The product's movement chain: empty when every movement starts where the previous one ended and
// the last one ends at PRODUTOS.ESTOQUE; otherwise what breaks it.
QString ConfereCorrente(int codPro, QSqlDatabase db = orv::zcnOrvalis());

}  // namespace orvteste
