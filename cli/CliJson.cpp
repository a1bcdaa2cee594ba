#include "CliJson.h"

#include "CliLoad.h"
#include "Cp1251.h"
#include "JsonWriter.h"

namespace {

void Colour(CJsonWriter& json, const char* key, std::uint32_t colour) {
    json.Key(key)
        .BeginArray()
        .Integer(RedOf(colour))
        .Integer(GreenOf(colour))
        .Integer(BlueOf(colour))
        .EndArray();
}

void Axis(CJsonWriter& json, const char* key, const CAxisSettings& axis) {
    json.Key(key).BeginObject();
    json.Key("manual").Bool(axis.m_bManual);
    json.Key("min").Number(axis.m_dMin);
    json.Key("max").Number(axis.m_dMax);
    json.Key("step").Number(axis.m_dStep);
    json.Key("grid").Bool(axis.m_bGrid);
    json.Key("autoFont").Bool(axis.m_bAutoFont);
    json.Key("fontSize").Integer(axis.m_nFontSize);
    json.Key("title").String(Utf8(axis.m_strTitle));
    json.Key("log").Bool(axis.m_bLog);
    json.Key("fromZero").Bool(axis.m_bFromZero);
    json.Key("element").String(Utf8(axis.m_strElement));
    json.EndObject();
}

} // namespace

void WriteInfoJson(const std::string& file, CLoaded& loaded, std::ostream& out) {
    const CProject& project = loaded.m_Project;
    const CModel& model = project.GetModel();
    const std::uint16_t n = model.GetSize();
    CJsonWriter json(out);
    json.BeginObject();
    json.Key("file").String(file);
    json.Key("student").BeginObject();
    json.Key("surname").String(Utf8(project.m_strSurname));
    json.Key("name").String(Utf8(project.m_strName));
    json.Key("group").String(Utf8(project.m_strGroup));
    json.Key("date").String(Utf8(project.m_strDate));
    json.EndObject();

    json.Key("states").Integer(n);
    json.Key("steps").Integer(project.m_nSteps);
    json.Key("maxSteps").Integer(project.m_nMaxSteps);
    json.Key("flags").BeginObject();
    const std::pair<const char*, bool> flags[] = {
        {"sizeSet", model.m_bSizeSet},
        {"elementCountSet", model.m_bElementCountSet},
        {"matrixEntered", model.m_bMatrixEntered},
        {"solved", model.m_bSolved},
        {"charCountSet", project.m_bCharCountSet},
        {"formulasEntered", project.m_bFormulasEntered},
        {"charsComputed", project.m_bCharsComputed},
        {"varEntered", project.m_bVarEntered},
        {"varDone", project.m_bVarDone},
        {"varCharsFailed", project.m_bVarCharsFailed},
    };
    for (const auto& [name, value] : flags)
        json.Key(name).Bool(value);
    json.EndObject();

    json.Key("elements").BeginArray();
    for (std::uint16_t k = 0; k < model.GetElementCount(); ++k)
        if (const CElement* element = model.GetElement(k))
            json.BeginObject()
                .Key("name")
                .String(Utf8(element->GetName()))
                .Key("value")
                .Float(element->GetValue(), false)
                .EndObject();
    json.EndArray();

    // The off-diagonal cells that hold something, in state order, as the text summary lists them.
    json.Key("cells").BeginArray();
    for (std::uint16_t i = 0; i < n; ++i) {
        for (std::uint16_t j = 0; j < n; ++j) {
            if (!IsListedCell(model, i, j))
                continue;
            const std::int32_t tie = model.GetCellElement(i, j);
            json.BeginObject().Key("from").Integer(i).Key("to").Integer(j);
            json.Key("element");
            if (tie != -1 && model.GetElement(tie))
                json.String(Utf8(model.GetCellElementName(i, j)));
            else
                json.Null();
            json.Key("elementIndex").Integer(tie);
            json.Key("rate").Float(model.GetRate(i, j), false);
            json.Key("coefficient").Float(model.GetCoefficient(i, j), false);
            json.EndObject();
        }
    }
    json.EndArray();

    json.Key("probabilities");
    if (const float* p = model.GetProbabilities()) {
        json.BeginArray();
        for (std::uint16_t k = 0; k < n && k < model.m_pProbabilities.size(); ++k)
            json.Float(p[k], false);
        json.EndArray();
    } else {
        json.Null();
    }

    json.Key("characteristics").BeginArray();
    for (unsigned k = 0; k < project.m_nCharCount; ++k)
        if (const CCharacteristic* c = project.GetCharacteristic(k))
            json.BeginObject()
                .Key("name")
                .String(Utf8(c->GetName()))
                .Key("formula")
                .String(Utf8(c->GetFormula()))
                .Key("value")
                .Float(c->GetValue(), false)
                .EndObject();
    json.EndArray();

    json.Key("sweep");
    if (project.m_pVarSettings) {
        json.BeginArray();
        for (std::size_t j = 0; j < project.m_pVarSettings->size(); ++j) {
            const CVarSetting& s = (*project.m_pVarSettings)[j];
            const CElement* element = model.GetElement(static_cast<std::int32_t>(j));
            json.BeginObject().Key("element");
            if (element)
                json.String(Utf8(element->GetName()));
            else
                json.Null();
            json.Key("initial").Float(s.m_fInitial, false);
            json.Key("step").Float(s.m_fStep, false);
            json.Key("saved").Float(s.m_fSaved, false);
            json.EndObject();
        }
        json.EndArray();
    } else {
        json.Null();
    }
    json.Key("sweepResults");
    if (project.m_pVarResults)
        json.BeginObject()
            .Key("rows")
            .Integer(project.m_pVarResults->m_nRows)
            .Key("steps")
            .Integer(project.m_pVarResults->m_nSteps)
            .EndObject();
    else
        json.Null();

    json.Key("graphs").BeginArray();
    for (int k = 0; k < project.m_nGraphCount; ++k) {
        const CGraph* g = project.GetGraph(k);
        if (!g)
            continue;
        json.BeginObject().Key("name").String(Utf8(g->GetDisplayName()));
        json.Key("characteristic");
        if (g->m_pCharacteristic)
            json.Integer(project.IndexOfCharacteristic(g->m_pCharacteristic));
        else
            json.Null();
        Colour(json, "lineColor", g->m_crLine);
        json.Key("lineStyle").Integer(g->m_nLineStyle);
        json.Key("lineWidth").Integer(g->m_nLineWidth + 1);
        Colour(json, "markerColor", g->m_crMarker);
        json.Key("markerType").Integer(g->m_nMarkerType);
        json.Key("markerSize").Integer(g->m_nMarkerSize);
        json.EndObject();
    }
    json.EndArray();

    json.Key("axes").BeginObject();
    Axis(json, "y", loaded.m_AxisY);
    Axis(json, "x", loaded.m_AxisX);
    json.Key("yLabelWidth").Number(loaded.m_dYLabelWidth);
    json.EndObject();
    json.EndObject();
    json.Finish();
}

void WriteProbabilitiesJson(const CModel& model, bool hex, std::ostream& out,
                            const std::vector<std::string>& labels) {
    CJsonWriter json(out);
    json.BeginObject().Key("probabilities").BeginArray();
    const float* p = model.GetProbabilities();
    for (std::uint16_t k = 0; k < model.GetSize(); ++k)
        json.Float(p[k], hex);
    json.EndArray();
    if (!labels.empty()) {
        json.Key("labels").BeginArray();
        for (const std::string& label : labels)
            json.String(Utf8(label));
        json.EndArray();
    }
    json.EndObject();
    json.Finish();
}

void WriteCharacteristicsJson(const std::vector<CWorkResults::CChar>& characteristics, bool hex,
                              std::ostream& out) {
    CJsonWriter json(out);
    json.BeginObject().Key("characteristics").BeginArray();
    for (const CWorkResults::CChar& c : characteristics) {
        json.BeginObject().Key("name").String(Utf8(c.m_strName)).Key("value");
        if (c.m_Value)
            json.Float(*c.m_Value, hex);
        else
            json.Null().Key("error").String(Utf8(c.m_strFailure));
        json.EndObject();
    }
    json.EndArray().EndObject();
    json.Finish();
}
