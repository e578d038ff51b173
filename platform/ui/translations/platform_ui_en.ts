<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>MessageDlg</name>
    <message>
        <source>Aviso</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Confirmação</source>
        <translation>Confirmation</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>Erro desconhecido.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
<context>
    <name>TField</name>
    <message>
        <source>&apos;%1&apos; não é um valor válido para o campo &apos;%2&apos;</source>
        <translation>&apos;%1&apos; is not a valid value for the field &apos;%2&apos;</translation>
    </message>
</context>
<context>
    <name>TForm</name>
    <message>
        <source>O formulário já está sendo exibido de forma modal.</source>
        <translation>The form is already being shown modally.</translation>
    </message>
</context>
</TS>
