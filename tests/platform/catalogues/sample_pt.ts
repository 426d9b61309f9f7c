<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>folivo</name>
    <message id="SampleGreeting">
        <source>Hello</source>
        <translation>Olá</translation>
    </message>
    <message id="SampleFarewell">
        <source>Goodbye</source>
        <translation>Adeus</translation>
    </message>
</context>
</TS>
