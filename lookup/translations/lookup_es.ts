<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>QObject</name>
    <message>
        <location filename="../WordSearch.cpp" line="99"/>
        <source>Operador de pesquisa desconhecido: %1</source>
        <translation>Operador de búsqueda desconocido: %1</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="159"/>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="118"/>
        <source>Valor nulo na coluna de resultado.</source>
        <translation>Valor nulo en la columna de resultado.</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="267"/>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="268"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="269"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="270"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="271"/>
        <source>Modo de Pesquisa:</source>
        <translation>Modo de búsqueda:</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="272"/>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="274"/>
        <source>Considera o conteúdo do campo para executar a pesquisa</source>
        <translation>Considera el contenido del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="275"/>
        <source>Iniciado por</source>
        <translation>Iniciado por</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="277"/>
        <source>Considera o início do campo para executar a pesquisa</source>
        <translation>Considera el inicio del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="278"/>
        <source>Finalizado por</source>
        <translation>Terminado en</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="280"/>
        <source>Considera o final do campo para executar a pesquisa</source>
        <translation>Considera el final del campo para ejecutar la búsqueda</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="281"/>
        <location filename="../C_PesquisaGlobal.cpp" line="285"/>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="283"/>
        <source>Palavra</source>
        <translation>Palabra</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="284"/>
        <source>Pesquisa</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="286"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="287"/>
        <source>Cancela</source>
        <translation>Cancela</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="288"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal.cpp" line="307"/>
        <source>Não há o campo %1 na linha escolhida.</source>
        <translation>No hay campo %1 en la fila elegida.</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal2</name>
    <message>
        <location filename="../C_PesquisaGlobal2.cpp" line="56"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal2.cpp" line="57"/>
        <location filename="../C_PesquisaGlobal2.cpp" line="59"/>
        <source>&amp;Pesquisar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal2.cpp" line="60"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5</name>
    <message>
        <location filename="../C_PesquisaGlobal5.cpp" line="59"/>
        <location filename="../C_PesquisaGlobal5.cpp" line="63"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5.cpp" line="60"/>
        <source>Localiza um registro</source>
        <translation>Localiza un registro</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5.cpp" line="62"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5.cpp" line="64"/>
        <source>Localizar</source>
        <translation>Localizar</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="156"/>
        <source>Iniciado</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="156"/>
        <source>Finalizado</source>
        <translation>Terminado</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="156"/>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="293"/>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="294"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="295"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="296"/>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="323"/>
        <source>&amp;Localizar</source>
        <translation>&amp;Localizar</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="297"/>
        <source>Localiza um registro</source>
        <translation>Localiza un registro</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="299"/>
        <source>&amp;Tabela</source>
        <translation>&amp;Tabla</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="300"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="302"/>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="304"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="306"/>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="308"/>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="310"/>
        <source>Selecionar Todos</source>
        <translation>Seleccionar todos</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="311"/>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar todos</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="312"/>
        <source>Inverter Seleção</source>
        <translation>Invertir selección</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="317"/>
        <source>Coluna</source>
        <translation>Columna</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="318"/>
        <source>Comparação</source>
        <translation>Comparación</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="319"/>
        <source>Palavra</source>
        <translation>Palabra</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="320"/>
        <source>Pesquisa</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="324"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="325"/>
        <source>Cancela</source>
        <translation>Cancela</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="326"/>
        <source>Localizar</source>
        <translation>Localizar</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="416"/>
        <source>A pesquisa mostra no máximo %1 colunas.</source>
        <translation>La búsqueda muestra como máximo %1 columnas.</translation>
    </message>
    <message>
        <location filename="../C_PesquisaGlobal5Report.cpp" line="509"/>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>Indique una de las situaciones, &quot;Activo&quot; o &quot;Inactivo&quot; !</translation>
    </message>
</context>
<context>
    <name>WordSearchDialog</name>
    <message>
        <location filename="../WordSearchDialog.cpp" line="123"/>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="124"/>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="125"/>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancela</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="126"/>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="128"/>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="130"/>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="132"/>
        <source>Coluna</source>
        <translation>Columna</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="133"/>
        <source>Comparação</source>
        <translation>Comparación</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="134"/>
        <source>Palavra</source>
        <translation>Palabra</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="135"/>
        <source>Pesquisa</source>
        <translation>Búsqueda</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="136"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="137"/>
        <source>Cancela</source>
        <translation>Cancela</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="143"/>
        <source>Iniciado</source>
        <translation>Iniciado</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="144"/>
        <source>Finalizado</source>
        <translation>Terminado</translation>
    </message>
    <message>
        <location filename="../WordSearchDialog.cpp" line="145"/>
        <source>Contendo</source>
        <translation>Contiene</translation>
    </message>
</context>
</TS>
