// A standard hub client (the published JavaScript client with its MessagePack protocol)
// against our server: negotiate, connect, one invocation of "OnServerJSONAsync" with a map,
// stop. Prints the result as JSON and exits 0, or prints the error and exits 1.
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
  const result = await connection.invoke("OnServerJSONAsync", { ProtocolType: 104, Body: "{}" });
  await connection.stop();
  console.log(JSON.stringify(result));
}

main().then(
  () => process.exit(0),
  (error) => {
    console.error("standard client failed: " + error);
    process.exit(1);
  });
