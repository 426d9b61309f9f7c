<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="SampleGreeting">
        <source>Hello</source>
        <translation>Hello</translation>
    </message>
    <message id="SampleFarewell">
        <source>Goodbye</source>
        <translation>Goodbye</translation>
    </message>
</context>
</TS>
