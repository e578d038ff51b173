<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>report</name>
    <message>
        <source>Salvar PDF</source>
        <translation>Guardar PDF</translation>
    </message>
    <message>
        <source>Salvar o relatório em um arquivo PDF</source>
        <translation>Guardar el informe en un archivo PDF</translation>
    </message>
    <message>
        <source>Relatório</source>
        <translation>Informe</translation>
    </message>
    <message>
        <source>Documento PDF (*.pdf)</source>
        <translation>Documento PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Não foi possível gravar o arquivo %1.</source>
        <translation>No fue posible grabar el archivo %1.</translation>
    </message>
    <message>
        <source>Não foi possível imprimir o relatório.</source>
        <translation>No fue posible imprimir el informe.</translation>
    </message>
    <message>
        <source>Nenhum arquivo de saída foi informado para o relatório.</source>
        <translation>No se informó ningún archivo de salida para el informe.</translation>
    </message>
</context>
</TS>
