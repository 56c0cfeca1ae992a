property Name: string read FName write SetName; read
property X: Integer index 1 read GetX stored False nodefault;
property Y read {c} read;
