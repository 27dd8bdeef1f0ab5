#pragma once
// Kinds of line and area attributes that attribute exporters answer. Each has a fixed int
// underlying type, so that any number an exporter reads from its data can be handed on.
enum QIRO_Attribute_Line_Font : int { QIRO_Attribute_Line_Font_Solid = 0 };
enum QIRO_Attribute_Line_Cap : int { QIRO_Attribute_Line_Cap_Default = 0 };
enum QIRO_Attribute_Line_Join : int { QIRO_Attribute_Line_Join_Default = 0 };
enum QIRO_Attribute_Fill_Pattern : int { QIRO_Attribute_Fill_Pattern_None = 0 };
enum QIRO_Attribute_Pen_Pattern : int { QIRO_Attribute_Pen_Pattern_Solid = 0 };
enum QIRO_Attribute_Overlap_Control : int { QIRO_Attribute_Overlap_Control_None = 0 };
