<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>folivo</name>
    <message id="SampleGreeting">
        <source>Hello</source>
        <translation>Oi</translation>
    </message>
    <message id="SampleFarewell">
        <source>Goodbye</source>
        <translation>Tchau</translation>
    </message>
</context>
</TS>
