// The yardstick of the register's start-up: a bare Qt Widgets program that opens the same SQLite
// file, reads the register's rows with the same joins and derived columns through QSqlQueryModel,
// paints them in a QTableView of the register's size and saves the picture, then ends.
//
//     bare_register DATABASE.db OUT.png
#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

// Builds the model, the window and the table view in one pass, then hands over to the event loop
// just long enough to take the picture. Failures before the window exists end the program at once,
// with 2 for a wrong argument count and 1 for a database or query error. A picture that cannot be
// saved also gives 1, but only after the loop has ended. The model is declared before the window,
// so it outlives the view that reads it.
int main(int argc, char** argv)
{
    // Comes before the count check because QApplication removes the options Qt itself understands,
    // such as -platform, from argc and argv.
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_register DATABASE.db OUT.png\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    if (!db.open()) {
        std::fprintf(stderr, "bare_register: %s\n", qUtf8Printable(db.lastError().text()));
        return 1;
    }
    QSqlQueryModel model;
    // The table is joined to itself for the reverse situation's description; the LEFT JOIN keeps a
    // row whose reverse code is null or unmatched.
    model.setQuery(
        QStringLiteral(
            "SELECT S.CODIGO_SITUACAO_PIS_COFINS, S.DESCRICAO,"
            " IFNULL(S.CODIGO_TIPO_TRIBUTACAO, 3) CODIGO_TIPO_TRIBUTACAO,"
            " CASE S.CODIGO_TIPO_TRIBUTACAO WHEN 1 THEN 'Tributada' WHEN 2 THEN 'Isenta'"
            " WHEN 3 THEN 'Outras' END TIPO_TRIBUTACAO,"
            " IFNULL(S.OPERACAO, 'O') OPERACAO,"
            " CASE S.OPERACAO WHEN 'S' THEN 'Saídas' WHEN 'E' THEN 'Entradas' WHEN 'O' THEN "
            "'Outras'"
            " END OPERACAO_DESCRICAO,"
            " S.TRIBUTADO_ALIQUOTA_ZERO, S.VINCULAR_RECEITA_TR, S.VINCULAR_RECEITA_NT,"
            " S.VINCULAR_RECEITA_EX, S.CODIGO_SIT_PIS_COFINS_REVERSA, S.PERMITE_PESSOA_FISICA,"
            " STR.DESCRICAO DESCRICAO_SITUACAO_REVERSA, S.INCIDE_CUSTO_MEDIO,"
            " S.ALIQ_PIS_NAO_CUMULATIVO, S.ALIQ_COFINS_NAO_CUMULATIVO, S.ALIQ_PIS_CUMULATIVO,"
            " S.ALIQ_COFINS_CUMULATIVO,"
            " IFNULL(S.POSSUI_EXCECAO_BASE_PIS_COFINS, 0) POSSUI_EXCECAO_BASE_PIS_COFINS,"
            " IFNULL(S.DEDUZ_ICMS_BASE_PIS, 0) DEDUZ_ICMS_BASE_PIS,"
            " IFNULL(S.DEDUZ_ICMS_BASE_COFINS, 0) DEDUZ_ICMS_BASE_COFINS,"
            " IFNULL(S.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS,"
            " IFNULL(S.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS"
            " FROM VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS S"
            " LEFT JOIN VALMO_FIS_SITUACAO_TRIBUTARIA_PIS_COFINS STR"
            " ON S.CODIGO_SIT_PIS_COFINS_REVERSA = STR.CODIGO_SITUACAO_PIS_COFINS"
            " ORDER BY S.CODIGO_SITUACAO_PIS_COFINS"),
        db);
    // setQuery() returns nothing, so a failed statement shows only here.
    if (model.lastError().isValid()) {
        std::fprintf(stderr, "bare_register: %s\n", qUtf8Printable(model.lastError().text()));
        return 1;
    }
    const char* captions[] = {"Situação Tributária", "Descrição", "Tipo Tributação", "Operação"};
    // Positions in the SELECT list above, so adding or moving a column there shifts them: 3 is
    // TIPO_TRIBUTACAO and 5 is OPERACAO_DESCRICAO, the texts rather than their codes at 2 and 4.
    const int columns[] = {0, 1, 3, 5};
    const int widths[] = {102, 324, 106, 73};

    QWidget window;
    window.setWindowTitle(QStringLiteral("Situacao Tributária PIS/COFINS"));
    window.resize(684, 424);
    auto* layout = new QVBoxLayout(&window);
    // Leaves the table 424 - 41 - 4 = 379 pixels of height.
    layout->setContentsMargins(0, 41, 0, 4);
    auto* view = new QTableView(&window);
    view->setModel(&model);
    for (int c = 0; c < model.columnCount(); ++c)
        view->setColumnHidden(c, true);
    for (int i = 0; i < 4; ++i) {
        view->setColumnHidden(columns[i], false);
        model.setHeaderData(columns[i], Qt::Horizontal, QString::fromUtf8(captions[i]));
        view->setColumnWidth(columns[i], widths[i]);
    }
    // moveSection() takes visual positions, hidden columns included: the order becomes 0, 1, 3, 5,
    // 2, 4.
    view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(3), 2);
    view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(5), 3);
    // The widths add up to 605 of 684 pixels, so the last visible column grows past its 73.
    view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view);
    window.show();

    int status = 0;
    // Fires only once exec() is running, which quit() needs in order to have an effect.
    QTimer::singleShot(0, &app, [&] {
        if (!window.grab().save(QString::fromLocal8Bit(argv[2])))
            status = 1;
        // Counts the rows the model has fetched so far, as the SQLite driver reports no result
        // size.
        std::printf("bare_register: %d rows painted\n", model.rowCount());
        app.quit();
    });
    app.exec();
    return status;
}
