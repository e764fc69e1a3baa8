// A standard hub client (the published JavaScript client with its MessagePack protocol)
// against our server: negotiate, connect, one all-in-one boot check ("OnServerJSONAsync" with a
// request envelope), stop. Prints the answer's code, the login's account, the server state and
// whether the login succeeded, and exits 0; or prints the error and exits 1.
// usage: node standard_client.js HUB_URL
const signalR = require("@microsoft/signalr");
const msgpack = require("@microsoft/signalr-protocol-msgpack");

async function main() {
  const connection = new signalR.HubConnectionBuilder()
    .withUrl(process.argv[2], { transport: signalR.HttpTransportType.WebSockets })
    .withHubProtocol(new msgpack.MessagePackHubProtocol())
    .configureLogging(signalR.LogLevel.Warning)
    .build();
  await connection.start();
  const header = {
    userID: 0, serverID: 10000, instantID: "js-install-1", realDeviceID: "js-device", socialType: "Guest",
    socialID: "", platform: "Android", appID: 100, appVersion: 181, localization: "English",
  };
  const result = await connection.invoke("OnServerJSONAsync", {
    ProtocolType: 104,
    JSONProtocol: JSON.stringify(header),
    RequestGUID: "00000000000000000000000000000104",
    DebuggingText: null,
  });
  await connection.stop();
  const body = JSON.parse(result.JSONProtocol);
  console.log([result.rCode, body.login.UniqueID, body.serverCheck.state, body.login.isSuccess].join(" "));
}

main().then(
  () => process.exit(0),
  (error) => {
    console.error("standard client failed: " + error);
    process.exit(1);
  });
