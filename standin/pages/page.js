// The stand-in platform's store and tutorial pages: what their buttons and
// links ask of the client through window.external, and how the store shows
// the statuses the client pushes through getIdsStatus.
//
// IE7-level script, as the client's browser runs it: no JSON object (status
// texts are read with eval), and no DOM work while the page loads. The page
// that includes this file defines storeItems or courseItems first:
//   storeItems[i]  = {id, type, score, request, detail, name}
//   courseItems[i] = {id, points, detail, name}
// request and detail arrive ready-encoded (Base64 of the URL-encoded GBK
// text), as the client decodes them.

var statuses = {};


function storeList() { return typeof storeItems != "undefined" ? storeItems : []; }
function courseList() { return typeof courseItems != "undefined" ? courseItems : []; }

function listedIds() {
    var items = storeList(), ids = [];
    for (var i = 0; i < items.length; i++) ids.push(items[i].id);
    return ids.join(",");
}

// The store page's body onload: ask for the statuses of the listed ids.
function startStorePage() {
    window.external.responseListIds(listedIds());
}

// After the page has drawn its rows: the same query, answered at once.
function finishStorePage() {
    window.external.endLoadPage();
}

function statusOf(id) {
    return statuses.hasOwnProperty(id) ? statuses[id] : "";
}

// The action button: download (not installed, failed), cancel (waiting,
// downloading) or uninstall (installed); other states do nothing.
function actionClick(index) {
    var item = storeList()[index];
    if (!item) return;
    var status = statusOf(item.id);
    if (status == "2" || status == "3") {
        window.external.cancelBtnClick(item.id);
    } else {
        window.external.doBtnClick(item.id + "," + item.type + "," + item.score + "," + item.request);
    }
}

// The delete link of a downloaded material.
function deleteClick(index) {
    var item = storeList()[index];
    if (item) window.external.cancelBtnClick(item.id);
}

function detailClick(index) {
    var item = storeList()[index];
    if (item) window.external.openDetailPage(item.detail);
}

function buttonLabel(status) {
    switch (status) {
    case "2": return "等待中";
    case "3": return "取消";
    case "4": return "安装中";
    case "5": return "卸载";
    case "6": return "卸载中";
    case "8": return "安装失败";
    default: return "下载";
    }
}

function showStatuses() {
    if (typeof document == "undefined" || !document.getElementById) return;
    var items = storeList();
    for (var i = 0; i < items.length; i++) {
        var button = document.getElementById("action-" + i);
        if (button) button.innerHTML = buttonLabel(statusOf(items[i].id));
    }
}

// Called by the client with a JSON array text of {"id": "...", "status": "..."}.
// Returns the number of statuses read.
function getIdsStatus(text) {
    var list = eval("(" + text + ")");
    for (var i = 0; i < list.length; i++) statuses[list[i].id] = list[i].status;
    showStatuses();
    return list.length;
}

// The tutorial page: open a tutorial (the client asks for its points first).
function courseClick(index) {
    var item = courseList()[index];
    if (item) window.external.openDetailPage(item.id + "," + item.points + "," + item.detail);
}

function finishCoursePage() {
    window.external.endLoadPage();
}
