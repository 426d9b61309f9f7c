<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="SampleOther">
        <source>Other</source>
        <translation>Other</translation>
    </message>
</context>
</TS>
