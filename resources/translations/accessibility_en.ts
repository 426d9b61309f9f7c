<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="PreviewCellAccessibleText">
        <source>Preview of %1</source>
        <translation>Preview of %1</translation>
    </message>
    <message id="OptionsOutlineAccessibleName">
        <source>Conversion options</source>
        <translation>Conversion options</translation>
    </message>
</context>
</TS>
