#pragma once
// The texts the plot command file model writes to the plot log or raises, word for
// word, as printf formats. In "タグ %s" and "%s タグ" the first %s is the element name
// in angle brackets ("<Drawing>" for drawings).

namespace plotmodel::messages {

// ---- reading the file ----
inline constexpr const char* kReadStart = "XML ファイル \"%s\" 読み込み開始。";
inline constexpr const char* kReadEnd = "XML ファイル \"%s\" 読み込み正常終了。";
inline constexpr const char* kParseError = "エラー番号:%ld \"%s\"";
inline constexpr const char* kNoPlot = "<Plot> タグが存在しません。<Plot> は出図ファイル XML には必須のタグです。";
inline constexpr const char* kNoPlotControl =
    "<PlotControl> タグが存在しません。<PlotControl> は出図ファイル XML には必須のタグです。";
// The second sentence names <PlotControl>, as the system has always written it.
inline constexpr const char* kNoDrawingList =
    "<DrawingList> タグが存在しません。<PlotControl> は出図ファイル XML には必須のタグです。";
inline constexpr const char* kBadDrawingList =
    "<DrawingList> の内容が不正です。このファイルは出図指示ファイルとして使用できません。";
inline constexpr const char* kLayoutForbidden =
    "<DrawingList> の内容が不正です。<LayoutItems> の 属性 %s に禁則文字を含む <Field> "
    "ノードが存在しています。この出図ファイルは不正です。";
inline constexpr const char* kLayoutTooLong =
    "<LayoutItems> の 属性 %s のデータ \"%s\" が%d 文字を超えています。この属性は %d 文字に切り捨てられます。";

// ---- conversion ----
inline constexpr const char* kConvertStart = "出図ファイル→出図マトリクスへの変換開始";
inline constexpr const char* kConvertEnd = "出図ファイル→出図マトリクスへの変換正常終了";
// Converting without a server session; the system has no text of its own for it.
inline constexpr const char* kNoServer = "サーバーへの接続情報がないため、出図ファイルを変換できません。";

// A matrix too large to hold; the system has no text of its own for it.
inline constexpr const char* kMatrixTooLarge =
    "出図マトリクスが大きすぎます。図面 %ld × 部署 %ld = %ld セルで、上限の %ld セルを超えています。"
    "出図ファイルを分けてください。";

// ---- plot control ----
inline constexpr const char* kPlotControlForbidden =
    "<%s> タグ: \"%s\" には、禁則文字が含まれています。この出図ファイルは不正です。";
inline constexpr const char* kPlotDepartmentForbidden =
    "<PlotDepartment> タグ: \"%s\" には、禁則文字が含まれています。この出図ファイルは不正です。";
inline constexpr const char* kUnknownPlotKind =
    "<PlotKind> タグ: \"%s\" は存在しないか削除されているか、全角/半角・大文字/小文字があっていない出図種別名です。";

// ---- drawings ----
inline constexpr const char* kNoFileName = "タグ %s : <Filename> がありません。このタグは必須項目です。";
inline constexpr const char* kEmptyFileName = "タグ %s : <Filename> : ファイル名が設定されていません。";
inline constexpr const char* kFileNameForbidden =
    "タグ %s : <Filename>  : ファイル名 \"%s\" は 禁則文字を含んでいます。この出図ファイルは不正です。";
inline constexpr const char* kIsQuillonNotTrue =
    "タグ %s : <Filename>  : ファイル名 \"%s\" 属性 IsQuillon に TRUE 以外が設定されています。";
inline constexpr const char* kQuillonIdsMissing =
    "タグ %s : <Filename>  ファイル名 \"%s\" : QUILLON 上のファイル印刷に必要な属性 "
    "DeploymentId,EntryId,FolderId がそろっていません。";
inline constexpr const char* kExtensionRefused =
    "タグ %s : <Filename> : ファイル名 \"%s\" の拡張子は出図の対象外です。";
inline constexpr const char* kQuillonInfoWithoutFlag =
    "タグ %s : <Filename>  ファイル名 \"%s\" : IsQuillon 属性が未定義な状態で、QUILLON "
    "上のファイルの情報が定義されています。";
inline constexpr const char* kFileMissing = "タグ %s : <Filename>  ファイル名 \"%s\" : 指定のファイルは存在しません。";
inline constexpr const char* kNoSerialNo = "タグ %s : ファイル名 \"%s\" : <SerialNo> が存在しません";
inline constexpr const char* kSerialNoForbidden =
    "タグ %s : ファイル名 \"%s\" : <SerialNo> の値 \"%s\" に禁則文字が設定されています。この出図ファイルは不正です。";
inline constexpr const char* kSerialNoNotNumber =
    "タグ %s : ファイル名 \"%s\" : <SerialNo> の値 \"%s\" に数字以外が設定されています。";
inline constexpr const char* kPlanNoForbidden =
    "タグ %s : ファイル名 \"%s\" : <PlanNo> の値 \"%s\" に禁則文字が設定されています。この出図ファイルは不正です。";
inline constexpr const char* kSerialNoNotUnique =
    "タグ %s : <SerialNo> に設定されている数字がユニークではありません。この出図ファイルは不正です。";

// ---- departments named by the file ----
inline constexpr const char* kOutputControlNoName =
    "タグ %s : <OutputControl> に部署名を設定する属性 「Name」 が設定されていません。この出図ファイルは不正です。";
inline constexpr const char* kOutputControlNameForbidden =
    "タグ %s : <OutputControl> : 部署名を設定する属性 「Name」 の値 \"%s\" は禁則文字を含んでいます。"
    "この出図ファイルは不正です。";
inline constexpr const char* kUnknownDepartment =
    "タグ %s : <OutputControl> に設定された属性 Name \"%s\" "
    "は存在しないか削除されているか、全角/半角・大文字/小文字があっていない部署です。";
inline constexpr const char* kNoUsableDepartment =
    "タグ <OutputControl> に、使用できる部署の情報が存在しません。この出図ファイルは不正です。";

// ---- departments from a distribution pattern ----
inline constexpr const char* kNoPatternNode = "<DistributionPattern> ノードがありません。";
inline constexpr const char* kEmptyPatternName = "配布パターン名が記入されていません。";
inline constexpr const char* kPatternNameForbidden =
    "配布パターン名 \"%s\" は 禁則文字を含んでいます。この出図ファイルは不正です。";
inline constexpr const char* kQuillonRoleInvalid =
    "タグ %s : <DistributionPattern>  : QUILLON サーバ側に異常があります : ユーザーの役割が有効でない。";
inline constexpr const char* kQuillonServerMessage =
    "タグ %s : <DistributionPattern>  : QUILLON サーバ側に異常があります : %s";
inline constexpr const char* kPatternCoopUnknown =
    "タグ %s : <DistributionPattern>  : システム連携の状態が取得できません。サーバ側に異常があります。";
inline constexpr const char* kPatternNotFound =
    "\"%s\" "
    "の配布パターン情報が取得できません。存在しないか削除されているか、全角/半角・大文字/小文字があっていないか、"
    "あるいは個人の配布パターンです。";
inline constexpr const char* kNoPatternInformation = "%s に対応する配布パターン情報が存在しません。";
inline constexpr const char* kNoPatternDepartment = "配布パターン %s に対応する部署が存在しません。";
// One department of a pattern is gone while the others are there: the system has no
// text of its own for this.
inline constexpr const char* kPatternDepartmentGone =
    "配布パターン %s の部署 (ObjectID=%s) は存在しないか削除されています。この部署は出図対象から除外します。";
inline constexpr const char* kPatternShared = " 共有";

// ---- master data of a department ----
inline constexpr const char* kNoStamps = "部署 \"%s\" のスタンプ情報が取得できません";
// The size options have no text of their own; this one follows the stamps'.
inline constexpr const char* kNoSizeOptions = "部署 \"%s\" の用紙サイズ情報が取得できません";
inline constexpr const char* kNoFreeSizeOptions = "サイズ指定不定形の用紙サイズ情報が取得できません";
inline constexpr const char* kNoFirstPrinterFunctions = "部署 \"%s\" の第一プリンタ後処理情報が取得できません";
inline constexpr const char* kNoSecondPrinterFunctions = "部署 \"%s\" の第二プリンタ後処理情報が取得できません";

// ---- distribution list overrides ----
inline constexpr const char* kDeptNameForbidden =
    "タグ <%s> : 属性 DeptName : 部署名 \"%s\" は 禁則文字を含んでいます。この出図ファイルは不正です。";
inline constexpr const char* kPrintSouhuForbidden =
    "タグ <%s> : 属性 PrintSouhu : 送付票ファイル名 \"%s\" は 禁則文字を含んでいます。この出図ファイルは不正です。";
inline constexpr const char* kPrintJobUnitForbidden =
    "タグ <%s> : 属性 PrintJobUnit : \"%s\" は禁則文字を含んでいます。この出図ファイルは不正です。";
inline constexpr const char* kPrintJobUnitInvalid =
    "タグ <%s> : 属性 PrintJobUnit : \"%s\" は不正な値です。0 or 1 "
    "のみ指定できます。この部署は出図対象から除外します。";
inline constexpr const char* kSerialNoAttrForbidden =
    "<%s> タグ : 属性 SerialNo : \"%s\" には、禁則文字が含まれています。この出図ファイルは不正です。";
// An override for a department or a drawing the matrix does not hold; no text of the system.
inline constexpr const char* kOverrideDepartmentMissing =
    "タグ <%s> : 属性 DeptName : 部署名 \"%s\" は出図先の部署にありません。この部署の上書き設定は無視します。";
inline constexpr const char* kOverrideDrawingMissing =
    "<%s> タグ : 属性 SerialNo : \"%s\" の図面は出図マトリクスにありません。この図面の上書き設定は無視します。";

inline constexpr const char* kOverwriteBasicFailed = "出図設定情報の上書きに失敗。基本情報の取得に失敗しました。";
inline constexpr const char* kOverwriteStampFailed =
    "出図設定情報の上書きに失敗。部署情報 <StampInformation> の上書きに失敗しました。";
inline constexpr const char* kOverwritePaperSizeFailed =
    "出図設定情報の上書きに失敗。<PaperSize> の上書きに失敗しました。";
inline constexpr const char* kOverwritePrinterFunctionFailed =
    "出図設定情報の上書きに失敗。<PrinterFunction> の上書きに失敗しました。";
inline constexpr const char* kOverwritePrinterFunction2Failed =
    "出図設定情報の上書きに失敗。<PrinterFunction2> の上書きに失敗しました。";
inline constexpr const char* kOverwriteDepartmentFailed = "出図設定情報の上書きに失敗。部署情報の取得に失敗しました。";

// ---- override value checks ("%s タグ" is the element name in angle brackets) ----
inline constexpr const char* kAttrForbidden =
    "%s タグ : 属性 %s に設定されている \"%s\" は、禁則文字を含んでいます。この出図ファイルは不正です。";
inline constexpr const char* kAttrNotNumber = "%s タグ : 属性 %s に設定されている \"%s\" は数値でなければなりません。";
inline constexpr const char* kAttrOutOfRange = "%s タグ : 属性 %s の有効な範囲は %d ～ %d です。\"%s\" は範囲外です。";
inline constexpr const char* kPaperSizeUnknownElement =
    "<PaperSize> タグは \"%s\" という名のタグには対応していません。";
inline constexpr const char* kSizeMissing = "%s タグ : 属性 Size がありません。 Size は必須項目です。";
inline constexpr const char* kSizeNotPaperSize =
    "%s タグ : 属性 Size に設定されている \"%s\" は、A0,A1,A2,A3,A4,不定形のいずれかでなければなりません。";
inline constexpr const char* kSizeNotA0ToA4 =
    "%s タグ : 属性 Size に設定されている \"%s\" は、A0,A1,A2,A3,A4のいずれかでなければなりません。";
inline constexpr const char* kTurnInvalid =
    "%s タグ : 属性 Turn に設定されている \"%s\" は、LEFT,RIGHT,NONE のいずれかでなければなりません。";
inline constexpr const char* kNewSizeMissing = "%s タグ : 属性 NewSize は、必須です。";
inline constexpr const char* kNewSizeInvalid =
    "%s タグ : 属性 NewSize に設定されている \"%s\" は、A0,A1,A2,A3,A4のいずれかでなければなりません。";
inline constexpr const char* kValueMissing = "%s タグ : 属性 Value は、必須です。";
inline constexpr const char* kValueNotInteger =
    "%s タグ : 属性 Value に設定されている \"%s\" は、整数で無ければなりません。";
inline constexpr const char* kValueOutOfRange =
    "%s タグ : 属性 Value の有効な範囲は 20 ～ 300 です。\"%s\" は、範囲外です。";
inline constexpr const char* kIsUseInvalid =
    "<%s> タグ : 属性 IsUse は 0 or 1 が設定されます。\"%s\" は使用できません。";
inline constexpr const char* kIsUseForbidden =
    "<%s> タグ : 属性 IsUse : \"%s\" には、禁則文字が含まれています。この出図ファイルは不正です。";
inline constexpr const char* kTypeMissing = "%s タグ : 属性 Type がありません。 Type は必須項目です。";
inline constexpr const char* kFunctionTypeInvalid =
    "%s タグ : 属性 Type に設定されている \"%s\" は、ステープル,パンチ,集約,Z折り,両面,折り機スタンプ,折り機パンチ,"
    "折り機耳折りのいずれかでなければなりません。";
inline constexpr const char* kFunction2TypeInvalid =
    "%s タグ : 属性 Type に設定されている \"%s\" は、紙折り,給紙トレイ,排紙先 のいずれかでなければなりません。";
inline constexpr const char* kCheckInvalid =
    "%s タグ : 属性 Check に設定されている \"%s\" は、0,1 のいずれかでなければなりません。";
inline constexpr const char* kIdNotDigits =
    "%s タグ : 属性 %s に設定されている \"%s\" に数値以外の文字が含まれています。";
// A PrinterFunction or PrinterFunction2 override needs to say which printer it is for.
inline constexpr const char* kPrinterNoInvalid =
    "%s タグ : 属性 PrinterNo に設定されている \"%s\" は、1,2 のいずれかでなければなりません。";

// ---- drawing sizes ----
inline constexpr const char* kQuillonSizeNoDrawing =
    "QUILLON から取得した用紙サイズの設定処理に失敗しました。<SerialNo> ノードが不正な状態です";
inline constexpr const char* kSizeCoopUnknown = "システム連携の状態が取得できません。サーバ側に異常があります。";
inline constexpr const char* kSizeBadDrawing = "用紙サイズ取得処理に失敗しました。 <Drawing> の内容が不正です。";
inline constexpr const char* kSizeBadDrawingList =
    "用紙サイズ取得処理に失敗しました。 <DrawingList> の内容が不正です。";
inline constexpr const char* kSizeBadSerialNo = "用紙サイズ取得処理に失敗しました。<SerialNo> ノードが不正な状態です";
inline constexpr const char* kSizeNodeFailed =
    "用紙サイズ取得処理に失敗しました。GfxNode の生成処理に異常がありました。";
// A drawing whose size cannot be measured keeps none; the system has no text for it.
inline constexpr const char* kSizeNotMeasured =
    "用紙サイズ取得処理に失敗しました。ファイル \"%s\" の用紙サイズを取得できません。";

}  // namespace plotmodel::messages
