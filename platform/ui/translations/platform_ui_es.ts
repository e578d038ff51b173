<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>MessageDlg</name>
    <message>
        <source>Aviso</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmación</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Erro desconhecido.</source>
        <translation>Error desconocido.</translation>
    </message>
</context>
<context>
    <name>TField</name>
    <message>
        <source>&apos;%1&apos; não é um valor válido para o campo &apos;%2&apos;</source>
        <translation>&apos;%1&apos; no es un valor válido para el campo &apos;%2&apos;</translation>
    </message>
</context>
<context>
    <name>TForm</name>
    <message>
        <source>O formulário já está sendo exibido de forma modal.</source>
        <translation>El formulario ya se está mostrando de forma modal.</translation>
    </message>
</context>
</TS>
